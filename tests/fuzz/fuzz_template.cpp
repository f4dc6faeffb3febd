// Template loader: any bytes as a template under the game's registry, built and
// torn down. Sprites resolve against the shipped content.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Init(SDL_INIT_VIDEO);
  eng::log::setQuiet(true);
  eng::registerEngineTypes();
  eng::Registry::finalize();
  eng::res::setRoot(ESCAPE_SOURCE_DIR "/content");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  // Under an inactive parent: the loader is fuzzed, not the components' own lifecycle.
  eng::GameObject* holder = eng::GameObject::create("holder");
  holder->setActive(false);
  eng::prefab::instantiateText(text, "Prefabs/Fuzz", holder, &problems);
  holder->destroy();
  eng::GameObject::flushDestroyed();
  eng::GameObject::destroyAll();
  eng::res::unloadUnused();
  return 0;
}
