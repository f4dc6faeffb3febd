#include "engine/platform/ads.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

#include "engine/platform/imgui_host.h"
#include "engine/platform/log.h"

namespace {

namespace ads = eng::ads;
using ads::ShowResult;

// Shared fixture: silences the log, gathers error messages so tests can count them, and puts the
// global ad state back around each test.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::log::setQuiet(true);
    // The lambda captures this while the log outlives the fixture, so TearDown has to remove it by
    // this id.
    logId_ = eng::log::addListener([this](const std::string& m, const std::string&, eng::LogType t) {
      if (t == eng::LogType::Error) errors_.push_back(m);
    });
    ads::reset();
  }
  void TearDown() override {
    // Runs while the fixture's members still exist, because callbacks registered during a test
    // write into them.
    ads::reset();
    eng::log::removeListener(logId_);
    eng::log::setQuiet(false);
  }
  // Subscribes to the video network and records (placement, completed).
  void watchVideos() {
    // completed is true for a video that ran to its end. A skipped, failed or unloaded one reports
    // false.
    ads::video::onFinished([this](const std::string& p, bool completed) { videoEnds_.emplace_back(p, completed); });
  }
  std::vector<std::string> errors_;
  std::vector<std::pair<std::string, bool>> videoEnds_;
  int logId_ = 0;
};

// ---- configuration ----

TEST_F(AdsTest, DefaultsAndSpecs) {
  EXPECT_EQ(ads::adsConfig(), "reward=ready,video=ready,banner=loaded");
  // The stray spaces around the second entry are deliberate: they must be trimmed before the key
  // and value are compared.
  EXPECT_TRUE(ads::configureAds("reward=none, video=none ,banner=none"));
  EXPECT_EQ(ads::adsConfig(), "reward=none,video=none,banner=none");
  EXPECT_TRUE(ads::configureAds("reward=fail"));  // replaces the whole command-line layer
  EXPECT_EQ(ads::adsConfig(), "reward=fail,video=ready,banner=loaded");
  EXPECT_TRUE(ads::configureAds(""));
  EXPECT_EQ(ads::adsConfig(), "reward=ready,video=ready,banner=loaded");
  EXPECT_TRUE(errors_.empty());
  // Bad entries are logged and skipped; good ones still apply.
  EXPECT_FALSE(ads::configureAds("reward=maybe,video=none,colour=blue,banner"));
  EXPECT_EQ(ads::adsConfig(), "reward=ready,video=none,banner=loaded");
  // One error per bad entry: maybe is not a reward value, colour is not a key, and banner has no
  // value. video=none sits among them and still applies, although the call as a whole returns
  // false.
  EXPECT_EQ(errors_.size(), 3u);
}

// Each key is looked up in the command-line layer first, then in the file layer, then in the
// defaults. The two layers are stored apart, so replacing one leaves the other as it was.
TEST_F(AdsTest, CommandLineWinsOverSettingsFile) {
  std::string tmpl = ::testing::TempDir() + "ads_XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and path can be built
  // only after it has run.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::string path = tmpl + "/ads.cfg";
  {
    std::ofstream f(path);
    // Covers a full-line comment, a comment after a value and a blank line, all of which must pass
    // without an error.
    f << "# stand-in ads\nreward=none\nvideo=none  # no videos\n\nbanner=none\n";
  }
  // Flag first, then file: the flag still wins for its key.
  EXPECT_TRUE(ads::configureAds("reward=fail"));
  EXPECT_TRUE(ads::configureAdsFromFile(path));
  EXPECT_EQ(ads::adsConfig(), "reward=fail,video=none,banner=none");
  EXPECT_TRUE(ads::configureAds("banner=loaded"));
  // The new flags no longer name reward, so the file's none shows through where fail stood before.
  // banner goes the other way: the flag's loaded hides the file's none.
  EXPECT_EQ(ads::adsConfig(), "reward=none,video=none,banner=loaded");
  // A missing file is not an error and clears the file layer.
  EXPECT_TRUE(ads::configureAdsFromFile(tmpl + "/missing.cfg"));
  EXPECT_EQ(ads::adsConfig(), "reward=ready,video=ready,banner=loaded");
  EXPECT_TRUE(errors_.empty());
  std::remove(path.c_str());
  // rmdir removes only an empty folder, so the file has to go first.
  rmdir(tmpl.c_str());
}

// The settings file is read only when it is a small regular file: a device or
// a FIFO at its name never hangs the start or eats memory.
TEST_F(AdsTest, SettingsFileThatIsNotASmallFileIsSkipped) {
  std::string tmpl = ::testing::TempDir() + "ads_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string path = tmpl + "/ads.cfg";
  // Grows by 12 bytes a turn until it just passes the limit. Every line is a valid setting, so
  // size is the one reason left to refuse the file.
  std::string big;
  while (big.size() <= ads::kMaxSettingsFileBytes) big += "reward=none\n";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  // Each entry puts a different kind of object at the same path. The lambdas hold path and big by
  // reference and run within this test.
  const std::vector<Case> cases = {
      {"a link to /dev/zero", [&] { symlink("/dev/zero", path.c_str()); }},
      {"a link to /dev/urandom", [&] { symlink("/dev/urandom", path.c_str()); }},
      {"a FIFO", [&] { mkfifo(path.c_str(), 0644); }},
      {"larger than a settings file can be", [&] { std::ofstream(path) << big; }},
  };
  std::vector<std::string> warnings;
  int id = eng::log::addListener([&](const std::string& m, const std::string&, eng::LogType t) {
    if (t == eng::LogType::Warning) warnings.push_back(m);
  });
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    warnings.clear();
    // A valid file is loaded first so that there are settings for the failed load to clear. It is
    // then removed, because symlink and mkfifo fail when the name is taken.
    std::ofstream(path) << "reward=none\n";
    ASSERT_TRUE(ads::configureAdsFromFile(path));
    std::remove(path.c_str());
    c.make();
    EXPECT_FALSE(ads::configureAdsFromFile(path));
    EXPECT_EQ(ads::adsConfig(), "reward=ready,video=ready,banner=loaded") << "the earlier file's settings are gone too";
    // Exactly one warning, and it has to name the path so that a user can find the file.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
    std::remove(path.c_str());
  }
  eng::log::removeListener(id);
  rmdir(tmpl.c_str());
}

// ---- reward service ----

TEST_F(AdsTest, RewardFinishedAfterCountdown) {
  ads::reward::initialize("1234567", true);
  ASSERT_TRUE(ads::reward::isReady("rewardedVideo"));
  // An empty optional means the callback has not run yet, which a plain ShowResult could not
  // express.
  std::optional<ShowResult> result;
  ads::reward::show("rewardedVideo", [&](ShowResult r) { result = r; });
  EXPECT_TRUE(ads::videoPlaying());
  EXPECT_FALSE(result);
  // Four steps of 1 s leave time on the countdown and 1.5 s more ends it, so the length lies
  // between 4 and 5.5 s. The remainder stops at exactly 0 instead of going negative.
  for (int i = 0; i < 4; ++i) ads::update(1.0f);
  EXPECT_GT(ads::videoSecondsLeft(), 0.0f);
  ads::update(1.5f);
  EXPECT_EQ(ads::videoSecondsLeft(), 0.0f);
  EXPECT_TRUE(ads::videoPlaying());  // waits for Close
  // Delivers the result before it returns, so no update is needed between this call and the check.
  EXPECT_TRUE(ads::finishVideo());
  EXPECT_EQ(result, ShowResult::Finished);
  EXPECT_FALSE(ads::videoPlaying());
  EXPECT_FALSE(ads::finishVideo());  // nothing playing any more
}

TEST_F(AdsTest, RewardSkipped) {
  ads::reward::initialize("1234567", false);
  std::optional<ShowResult> result;
  ads::reward::show("rewardedVideo", [&](ShowResult r) { result = r; });
  ads::update(1.0f);
  // Skipping works while the countdown is still running, here after 1 s.
  EXPECT_TRUE(ads::skipVideo());
  EXPECT_EQ(result, ShowResult::Skipped);
}

TEST_F(AdsTest, RewardFailedWhilePlaying) {
  ads::reward::initialize("1234567", false);
  std::optional<ShowResult> result;
  ads::reward::show("rewardedVideo", [&](ShowResult r) { result = r; });
  // Like finishing and skipping, a failure during playback reaches the callback at once. Only a
  // request that could not start is deferred.
  EXPECT_TRUE(ads::failVideo());
  EXPECT_EQ(result, ShowResult::Failed);
}

TEST_F(AdsTest, RewardNotReady) {
  ads::configureAds("reward=none");
  ads::reward::initialize("1234567", false);
  EXPECT_FALSE(ads::reward::isReady("rewardedVideo"));
  std::optional<ShowResult> result;
  // A request that cannot be served still gets exactly one answer. It comes from the next update
  // and not from inside show, so callers need not expect their callback to run before show
  // returns.
  ads::reward::show("rewardedVideo", [&](ShowResult r) { result = r; });
  EXPECT_FALSE(ads::videoPlaying());
  EXPECT_FALSE(result) << "deferred to the next update";
  ads::update(0.016f);
  EXPECT_EQ(result, ShowResult::Failed);
}

TEST_F(AdsTest, RewardFailMode) {
  // Unlike none, this mode passes the readiness check, so it reaches the path where a caller has
  // checked isReady and the show fails all the same.
  ads::configureAds("reward=fail");
  ads::reward::initialize("1234567", false);
  EXPECT_TRUE(ads::reward::isReady("rewardedVideo"));  // looks ready...
  std::optional<ShowResult> result;
  ads::reward::show("rewardedVideo", [&](ShowResult r) { result = r; });
  EXPECT_FALSE(ads::videoPlaying());
  EXPECT_FALSE(result);
  ads::update(0.016f);
  EXPECT_EQ(result, ShowResult::Failed);  // ...but fails when shown
}

TEST_F(AdsTest, RewardBeforeInitializeFails) {
  EXPECT_FALSE(ads::reward::isReady("rewardedVideo"));
  std::optional<ShowResult> result;
  ads::reward::show("rewardedVideo", [&](ShowResult r) { result = r; });
  EXPECT_FALSE(result);
  ads::update(0.016f);
  EXPECT_EQ(result, ShowResult::Failed);
  // isReady and show together log one error for the missing initialize, and the callback still
  // gets its Failed.
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(AdsTest, OneVideoAtATime) {
  ads::reward::initialize("1234567", false);
  std::vector<ShowResult> results;
  ads::reward::show("a", [&](ShowResult r) { results.push_back(r); });
  // The second request neither queues behind nor replaces the first. It fails on the next update
  // while the first plays on.
  ads::reward::show("b", [&](ShowResult r) { results.push_back(r); });
  ads::update(0.016f);
  ASSERT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed}));  // the second one
  EXPECT_TRUE(ads::videoPlaying());
  ads::finishVideo();
  EXPECT_EQ(results.back(), ShowResult::Finished);
}

TEST_F(AdsTest, CallbacksAreNeverReentrant) {
  // A callback that shows again while failing: each retry waits for the next update.
  ads::configureAds("reward=none");
  ads::reward::initialize("1234567", false);
  int calls = 0;
  // Captures itself by reference so that it can pass itself on again, which needs a named
  // std::function and not auto.
  std::function<void(ShowResult)> retry = [&](ShowResult) {
    ++calls;
    ads::reward::show("again", retry);
  };
  ads::reward::show("first", retry);
  EXPECT_EQ(calls, 0);
  // One update delivers the results that were waiting when it began. A retry made inside a
  // callback waits for the following one; otherwise reward=none would spin forever within a single
  // update.
  ads::update(0.016f);
  EXPECT_EQ(calls, 1);
  ads::update(0.016f);
  EXPECT_EQ(calls, 2);
  // A result callback may start the next video right away.
  ads::configureAds("");
  ads::update(0.016f);  // the pending failed retry runs and shows again: now it plays
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(ads::videoPlaying());
}

// ---- video network ----

TEST_F(AdsTest, VideoNetworkAvailableAndFinished) {
  watchVideos();
  // The listed names are the placements the network will accept. Loading or playing one does not
  // affect the others.
  ads::video::initialize("app-1", {"INTERS", "END"});
  EXPECT_FALSE(ads::video::isAvailable("INTERS"));
  ads::video::load("INTERS");
  EXPECT_FALSE(ads::video::isAvailable("INTERS")) << "loads complete on the next update";
  ads::update(0.016f);
  EXPECT_TRUE(ads::video::isAvailable("INTERS"));
  EXPECT_FALSE(ads::video::isAvailable("END"));
  // Playing consumes the loaded video, so the placement needs another load and update before it
  // can play again.
  ads::video::play("INTERS");
  EXPECT_TRUE(ads::videoPlaying());
  EXPECT_FALSE(ads::video::isAvailable("INTERS"));  // used up
  EXPECT_TRUE(videoEnds_.empty());
  ads::update(6.0f);
  EXPECT_TRUE(ads::finishVideo());
  EXPECT_EQ(videoEnds_, (std::vector<std::pair<std::string, bool>>{{"INTERS", true}}));
}

TEST_F(AdsTest, VideoNetworkSkippedAndFailed) {
  watchVideos();
  ads::video::initialize("app-1", {"INTERS"});
  ads::video::load("INTERS");
  ads::update(0.016f);
  ads::video::play("INTERS");
  ads::skipVideo();
  // The first play used up the video, hence the second load and update. Without them the next play
  // would report false for being unloaded and failVideo would go untested.
  ads::video::load("INTERS");
  ads::update(0.016f);
  ads::video::play("INTERS");
  ads::failVideo();
  EXPECT_EQ(videoEnds_, (std::vector<std::pair<std::string, bool>>{{"INTERS", false}, {"INTERS", false}}));
}

TEST_F(AdsTest, VideoNetworkNotAvailable) {
  ads::configureAds("video=none");
  watchVideos();
  ads::video::initialize("app-1", {"INTERS"});
  ads::video::load("INTERS");
  ads::update(0.016f);
  EXPECT_FALSE(ads::video::isAvailable("INTERS"));
  // Nothing is loaded, yet the listener still hears completed=false one update later, so code
  // waiting for the end of a video does not hang. Having no video is a normal outcome and logs no
  // error.
  ads::video::play("INTERS");
  EXPECT_FALSE(ads::videoPlaying());
  EXPECT_TRUE(videoEnds_.empty()) << "deferred";
  ads::update(0.016f);
  EXPECT_EQ(videoEnds_, (std::vector<std::pair<std::string, bool>>{{"INTERS", false}}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AdsTest, VideoNetworkMisuseIsLogged) {
  ads::video::load("INTERS");  // before initialize
  ads::video::initialize("app-1", {"INTERS"});
  ads::video::load("OTHER");  // unknown placement
  ads::update(0.016f);
  EXPECT_FALSE(ads::video::isAvailable("OTHER"));
  // One error for loading before initialize and one for the unknown placement.
  EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(AdsTest, VideoListenersCanUnsubscribe) {
  int a = 0, b = 0;
  int ida = ads::video::onFinished([&](const std::string&, bool) { ++a; });
  ads::video::onFinished([&](const std::string&, bool) { ++b; });
  ads::video::removeOnFinished(ida);
  ads::video::initialize("app-1", {"INTERS"});
  // An unloaded placement is the shortest way to a finished event, as no video has to be played
  // and closed.
  ads::video::play("INTERS");  // not loaded: completed=false next update
  ads::update(0.016f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

// ---- display network ----

TEST_F(AdsTest, BannerLoadsOnNextUpdate) {
  using namespace ads::display;
  Banner banner("ca-app-pub-3940256099942544/6300978111", AdSize{300, 250}, AdPosition::Center);
  int loaded = 0;
  banner.onLoaded([&] { ++loaded; });
  banner.load(AdRequest::Builder().addTestDevice("TEST-DEVICE-1").build());
  EXPECT_FALSE(banner.loaded());
  EXPECT_EQ(loaded, 0);
  // The wish to be shown is remembered. visible() needs both that wish and a completed load, so
  // the banner appears in the update below without a second show.
  banner.show();
  EXPECT_FALSE(banner.visible()) << "not loaded yet";
  ads::update(0.016f);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(banner.loaded());
  EXPECT_TRUE(banner.visible());
  banner.hide();
  EXPECT_FALSE(banner.visible());
  banner.show();
  EXPECT_TRUE(banner.visible());
  EXPECT_EQ(banner.size().w, 300);
  EXPECT_EQ(banner.size().h, 250);
}

TEST_F(AdsTest, BannerNoFill) {
  using namespace ads::display;
  ads::configureAds("banner=none");
  Banner banner("unit", AdSize{300, 250});
  int loaded = 0;
  std::string failure;
  banner.onLoaded([&] { ++loaded; });
  banner.onFailedToLoad([&](const std::string& e) { failure = e; });
  banner.load(AdRequest::Builder().build());
  banner.show();
  ads::update(0.016f);
  EXPECT_EQ(loaded, 0);
  // A load ends in one of the two callbacks. On failure the earlier show has no effect and the
  // banner stays hidden.
  EXPECT_EQ(failure, "no fill");
  EXPECT_FALSE(banner.loaded());
  EXPECT_FALSE(banner.visible());
}

TEST_F(AdsTest, BannerDestroyedBeforeLoadCompletes) {
  using namespace ads::display;
  int loaded = 0;
  {
    Banner banner("unit", AdSize{300, 250});
    banner.onLoaded([&] { ++loaded; });
    // Leaves a load pending when the banner goes out of scope, so the next update finds a
    // completion whose owner is gone.
    banner.load(AdRequest::Builder().build());
  }
  ads::update(0.016f);  // must not touch the dead banner
  EXPECT_EQ(loaded, 0);
  ads::drawOverlays();  // no ImGui context: nothing happens
}

// ---- overlays drawn headless ----

class AdsOverlayTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // The final 0 keeps a driver already set in the environment. The dummy driver lets the test
    // run without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("ads test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    // Draws into the memory surface and not the window, which is what lets pixel() read the
    // result. The hidden window is there for ImGui's start-up.
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(window_ && surface_ && renderer_) << SDL_GetError();
    eng::imgui::setFont("");  // built-in font keeps the test cheap
    ASSERT_TRUE(eng::imgui::init(window_, renderer_));
  }
  void TearDown() override {
    eng::imgui::clearSimulatedPointer();
    // ImGui goes first because it was given the window and renderer, and the renderer goes before
    // the surface it draws on.
    eng::imgui::shutdown();
    // The font path is global, so it is put back for later tests in the same process.
    eng::imgui::setFont(eng::imgui::defaultFontPath());
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    AdsTest::TearDown();
  }
  // Runs one whole frame in the order ImGui requires, with the overlays drawn between newFrame and
  // render. Clearing to black first means a pixel of another colour was drawn by an overlay, and
  // the flush makes SDL carry out its batched commands before pixels are read.
  void frame(float dt = 0.016f) {
    ads::update(dt);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    eng::imgui::newFrame();
    ads::drawOverlays();
    eng::imgui::render();
    SDL_RenderFlush(renderer_);
  }
  Uint32 pixel(int x, int y) const {
    // pitch is in bytes and a pixel takes 4, so a pitch of 5120 gives 1280 pixels a row, and (10,
    // 2) is element 2570.
    return static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
  }
  bool isBlack(int x, int y) const { return pixel(x, y) == SDL_MapRGBA(surface_->format, 0, 0, 0, 255); }
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

TEST_F(AdsOverlayTest, OutsideAFrameNothingIsDrawn) {
  ads::reward::initialize("1234567", true);
  ads::reward::show("rewardedVideo", nullptr);  // a null callback is fine too
  ads::drawOverlays();  // context exists, but no frame: no ImGui assert
  EXPECT_TRUE(ads::finishVideo());
}

TEST_F(AdsOverlayTest, BannerIsACentredPanel) {
  using namespace ads::display;
  Banner banner("unit", AdSize{300, 250});
  banner.load(AdRequest::Builder().build());
  banner.show();
  // The banner loads in this frame's update, and a second frame is drawn before any pixel is
  // sampled.
  frame();
  frame();
  // 300 x 250 centred on 1280 x 720: x 490..790, y 235..485.
  EXPECT_FALSE(isBlack(640, 300));  // inside
  EXPECT_FALSE(isBlack(491, 236));  // frame corner
  EXPECT_TRUE(isBlack(480, 300));   // just left of it
  EXPECT_TRUE(isBlack(640, 495));   // just below it
  EXPECT_TRUE(isBlack(100, 100));
  banner.hide();
  frame();
  EXPECT_TRUE(isBlack(640, 300));
}

TEST_F(AdsOverlayTest, VideoOverlayCoversTheScreenAndItsButtonsWork) {
  ads::reward::initialize("1234567", true);
  std::optional<ShowResult> result;
  ads::reward::show("rewardedVideo", [&](ShowResult r) { result = r; });
  frame();
  frame();
  // Two points near opposite corners stand for full coverage of the screen.
  EXPECT_FALSE(isBlack(10, 10));
  EXPECT_FALSE(isBlack(1270, 710));
  // Skip button at the top right (1280 - 24 - 110 .. 1280 - 24, 24 .. 60): click it.
  eng::imgui::simulatePointer(1200, 40, false);
  // ImGui counts a click from hover, press and release seen in separate frames, hence one frame
  // per pointer state. The point (1200, 40) lies inside the button's 1146..1256 by 24..60.
  frame();
  EXPECT_TRUE(eng::imgui::wantsMouse());  // the overlay keeps the pointer from the scene
  eng::imgui::simulatePointer(1200, 40, true);
  frame();
  eng::imgui::simulatePointer(1200, 40, false);
  frame();
  EXPECT_EQ(result, ShowResult::Skipped);
  EXPECT_FALSE(ads::videoPlaying());

  // Again, wait out the countdown, then Close reports Finished.
  result.reset();
  // Moves the pointer off the button so that nothing is hovered when the second video opens.
  eng::imgui::simulatePointer(10, 10, false);
  ads::reward::show("rewardedVideo", [&](ShowResult r) { result = r; });
  // Six seconds outlast the countdown, after which the same spot holds Close instead of Skip.
  for (int i = 0; i < 6; ++i) frame(1.0f);
  eng::imgui::simulatePointer(1200, 40, false);
  frame();
  eng::imgui::simulatePointer(1200, 40, true);
  frame();
  eng::imgui::simulatePointer(1200, 40, false);
  frame();
  EXPECT_EQ(result, ShowResult::Finished);
}

}  // namespace
