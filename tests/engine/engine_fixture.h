// Shared set-up for engine tests: a clean scene, the engine types registered,
// the view at the reference size.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::registerEngineTypes();
    eng::view::setDrawableSize(1280, 720);
    eng::time::reset();
    eng::input::reset();
  }
  void TearDown() override {
    eng::tween::killAll();
    eng::routines::clear();
    eng::GameObject::destroyAll();
  }
  // One frame as the main loop runs it (no drawing).
  void frame(float dt = 1.0f / 60) {
    eng::input::beginFrame();
    eng::time::advance(dt);
    eng::scene::runStartsAndUpdates();
    eng::routines::tick();
    eng::tween::update(dt);
    eng::GameObject::flushDestroyed();
  }
};
