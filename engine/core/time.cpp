/*
 * Keeps the game clock; advance updates step, total and frame count together, and the readers only
 * return them.
 */
#include "engine/core/time.h"

namespace eng::time {
namespace {
float dt_ = 0, now_ = 0;
uint64_t frames_ = 0;
}  // namespace
float deltaTime() { return dt_; }
float now() { return now_; }
uint64_t frameCount() { return frames_; }
void advance(float dt) {
  dt_ = dt;
  now_ += dt;
  ++frames_;
}
void reset() { dt_ = 0; now_ = 0; frames_ = 0; }
}  // namespace eng::time
