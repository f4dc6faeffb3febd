// Runs the real main scene headless: content/ plus a fixture folder searched
// first, a fresh key-value store, silent audio, recorded URLs.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/automation.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "engine/platform/log.h"
#include "engine/platform/open_url.h"
#include "engine/platform/store.h"
#include "engine/platform/system_language.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "game/core/app_const.h"

class GameTest : public ::testing::Test {
 protected:
  std::vector<std::string> logged;
  std::string adsSpec;  // ad stand-in settings for the next boot()
  int listener = 0;

  static std::string src(const std::string& rel) { return rel.front() == '/' ? rel : std::string(ESCAPE_SOURCE_DIR) + "/" + rel; }

  // fixture: a folder under tests/fixtures (or an absolute folder) searched before content/.
  void boot(const std::string& fixture = "tests/fixtures/shell", bool freshStore = true, const std::string& lang = "en") {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    eng::registerEngineTypes();
    eng::log::setQuiet(true);
    eng::view::setDrawableSize(1280, 720);
    eng::time::reset();
    eng::input::reset();
    eng::res::setRoot(src(fixture));
    eng::res::addRoot(src("content"));
    eng::setLanguageOverride(lang);
    eng::setRecordUrls(true);
    eng::setRecordedUrlsOpen(true);
    eng::clearOpenedUrls();
    eng::analytics::clearRecent();
    eng::ads::reset();
    if (!adsSpec.empty()) eng::ads::configureAds(adsSpec);
    eng::audio::init(false);
    if (storePath.empty())
      storePath = (std::filesystem::temp_directory_path() / ("escape_game_test_" + std::to_string(::getpid()) + ".txt")).string();
    if (freshStore) std::filesystem::remove(storePath);
    if (!listener)
      listener = eng::log::addListener([this](const std::string& m, const std::string&, eng::LogType) { logged.push_back(m); });
    eng::KeyValueStore::instance().open(storePath);
    AppConst::IsShowAd = true;
    ASSERT_TRUE(eng::prefab::loadScene("Scenes/Main"));
    frames(2);
  }
  // Stops the game as a process exit would, keeping the store file: boot() again is a restart.
  void shutdown() {
    eng::tween::killAll();
    eng::routines::clear();
    eng::GameObject::destroyAll();
    eng::prefab::clearCache();
  }
  void TearDown() override {
    shutdown();
    eng::res::clearCache();
    if (listener) eng::log::removeListener(listener);
    listener = 0;
    eng::log::setQuiet(false);
    std::error_code ec;
    if (std::filesystem::is_regular_file(storePath, ec)) std::filesystem::remove(storePath);
  }
  void frames(int n, float dt = 1.0f / 60) {
    // As the main loop runs a frame; input given between frames is seen by the next one.
    for (int i = 0; i < n; ++i) {
      eng::app::stepFrame(dt);
      for (auto* r : eng::GameObject::roots()) eng::runLayout(r);
      eng::input::beginFrame();
    }
  }
  void seconds(float s) { frames(int(s * 60 + 0.5f)); }
  // A tap through the real input path on the object's centre.
  void tap(const std::string& address) {
    std::string err;
    eng::GameObject* g = eng::automation::resolve(address, &err);
    ASSERT_NE(g, nullptr) << err;
    tapAt(eng::automation::screenCenter(g));
  }
  void tapAt(eng::Vec2 screen) {
    eng::input::pointerDown(screen);
    frames(1);
    eng::input::pointerUp(screen);
    frames(1);
  }
  eng::GameObject* obj(const std::string& path) { return eng::GameObject::findInScene(path); }
  bool loggedContains(const std::string& text) const {
    for (auto& m : logged)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  std::string storePath;  // set before boot() to start on a store file of the test's own
};
