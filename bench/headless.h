// The engine brought up once for a benchmark program: SDL without a window,
// the engine's types registered, a 1280 x 720 drawable, resources from `root`.
#pragma once
#include <SDL.h>

#include <string>

#include "engine/assets/resources.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"

inline void bootHeadless(const std::string& root) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Init(SDL_INIT_VIDEO);
  eng::log::setQuiet(true);
  eng::registerEngineTypes();
  eng::view::setDrawableSize(1280, 720);
  eng::res::setRoot(root);
}
