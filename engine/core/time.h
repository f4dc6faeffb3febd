// Game time. The main loop advances it once per frame.
#pragma once
#include <cstdint>

namespace eng::time {
float deltaTime();   // seconds of game time this frame
float now();         // seconds of game time since start
uint64_t frameCount();
void advance(float dt);  // main loop only
void reset();
}  // namespace eng::time
