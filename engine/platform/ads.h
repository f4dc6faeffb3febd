// Local stand-ins for the three advertising services the game talks to: a
// reward service (rewarded videos), a video network (interstitial videos) and
// a display network (banners). Nothing leaves the machine: what the services
// answer comes from a spec string (see configureAds), videos are a full-screen
// ImGui overlay with a card (title, countdown, skip or close), banners a framed
// ImGui panel.
//
// Threading and timing: main thread only. Every callback runs on the main
// thread, never from inside the call that caused it (show(), play(), load()):
// those queue their callbacks, which run at the start of the next update().
// The end of a video is delivered right away by the automation calls
// (finishVideo/skipVideo/failVideo) or by the overlay's Skip/Close buttons
// during drawOverlays(). load() completes on the next update().
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng::ads {

enum class ShowResult { Failed, Skipped, Finished };

// ---- Configuration --------------------------------------------------------
// A spec is comma-separated key=value pairs (spaces ignored):
//   reward=ready|none|fail   ready: isReady() and show() plays a video;
//                            none: not ready, show() reports Failed;
//                            fail: isReady() but show() reports Failed
//   video=ready|none         whether the video network fills load()
//   banner=loaded|none       whether banners load (onLoaded) or not (onFailedToLoad)
// Defaults: reward=ready, video=ready, banner=loaded.
// Two layers, whatever the order of the calls: a key from the command-line
// spec wins over the same key from the settings file, which wins over the
// default. Unknown keys or values are logged as errors and skipped (the rest
// applies); the functions then return false.
bool configureAds(const std::string& commandLineSpec);  // replaces the command-line layer ("" clears it)
// Reads the settings file (ads.cfg in the data folder): the same spec, where
// newlines also separate pairs and '#' starts a comment. A missing file clears
// the file layer and is not an error. Anything but a regular file of at most
// kMaxSettingsFileBytes (a FIFO, a device, a folder) is skipped with a
// warning, and the file layer is cleared.
constexpr size_t kMaxSettingsFileBytes = 64 * 1024;
bool configureAdsFromFile(const std::string& path);
// The effective settings, as a spec ("reward=ready,video=ready,banner=loaded").
std::string adsConfig();

// Length of a simulated video in game seconds (default 5).
void setVideoSeconds(float seconds);

// What the simulated video's card says: a title, the countdown, the line shown at its
// end, and the two buttons. English unless the game gives its own language's texts;
// "{0}" in a countdown stands for the seconds left. Their characters join the GUI font.
struct VideoTexts {
  std::string title = "Video ad";
  std::string rewardIn = "Reward in {0} s";
  std::string rewardEarned = "Reward earned";
  std::string endsIn = "Video ends in {0} s";
  std::string complete = "Video complete";
  std::string skip = "Skip";
  std::string close = "Close";
};
void setVideoTexts(const VideoTexts& texts);
// Size of one dp in ImGui units (default 1).
void setDpScale(float scale);

// Forgets everything (tests): configuration, initialisation, queued callbacks,
// availability, subscriptions and a playing video (without its callback).
// Existing Banner objects stay valid but unloaded and hidden.
void reset();

// ---- Frame hooks ----------------------------------------------------------
// Runs queued callbacks and load completions, then advances the countdown.
void update(float dt);
// Draws the banners and the video overlay (call during the GUI pass, between
// imgui::newFrame() and imgui::render()). Does nothing without an ImGui
// context or outside a frame.
void drawOverlays();

// ---- Automation -----------------------------------------------------------
bool videoPlaying();
// Act on the playing video, delivering its result at once. Return false (and
// log a warning) when no video is playing.
bool finishVideo();  // Finished (video network: completed=true), even before the countdown ends
bool skipVideo();    // Skipped (video network: completed=false)
// What the overlay's button does, for a key or a game controller: Skip during the
// countdown, Close (Finished) after it.
bool pressVideoButton();
bool failVideo();    // Failed  (video network: completed=false)
// Seconds left on the playing video's countdown (0 when none or done).
float videoSecondsLeft();

// ---- Reward service -------------------------------------------------------
namespace reward {
void initialize(const std::string& gameId, bool testMode);
bool isInitialized();
// Initialised, and the settings say reward=ready or reward=fail.
bool isReady(const std::string& placement);
// Plays a video for `placement` when ready; onResult gets Finished (closed
// after the countdown), Skipped, or Failed (not initialised, not ready,
// reward=fail, or another video playing — queued to the next update()).
void show(const std::string& placement, std::function<void(ShowResult)> onResult);
}  // namespace reward

// ---- Video network --------------------------------------------------------
namespace video {
// Subscribes to the end of every video: (placementId, completed). Returns an
// id for removeOnFinished.
int onFinished(std::function<void(const std::string& placementId, bool completed)> fn);
void removeOnFinished(int id);
void initialize(const std::string& appId, std::vector<std::string> placementIds);
bool isInitialized();
// Requests a video; on the next update() the placement becomes available if
// the settings say video=ready. Unknown placements and calls before initialize()
// are logged and never become available.
void load(const std::string& placementId);
bool isAvailable(const std::string& placementId);
// Plays an available video (which uses it up: load() again for the next one).
// Not available or another video playing: onFinished(placementId, false) on
// the next update().
void play(const std::string& placementId);
}  // namespace video

// ---- Display network ------------------------------------------------------
namespace display {

struct AdSize {
  int w = 300, h = 250;  // dp
};

enum class AdPosition { Center, Top, Bottom };

class AdRequest {
 public:
  class Builder {
   public:
    Builder& addTestDevice(const std::string& deviceId);
    AdRequest build() const;

   private:
    std::vector<std::string> devices_;
  };
  const std::vector<std::string>& testDevices() const { return devices_; }

 private:
  std::vector<std::string> devices_;
};

struct BannerState;

// A banner placement. Drawn (when loaded and shown) as a framed panel of its
// size with the label "Advertisement", centred horizontally, at the centre,
// top or bottom of the screen.
class Banner {
 public:
  Banner(const std::string& unitId, AdSize size, AdPosition position = AdPosition::Center);
  ~Banner();
  Banner(const Banner&) = delete;
  Banner& operator=(const Banner&) = delete;

  // Called (from update()) when a load() succeeds / fails. Returns an id for removal.
  int onLoaded(std::function<void()> fn);
  int onFailedToLoad(std::function<void(const std::string& error)> fn);
  void removeListener(int id);

  // Completes on the next update(): loaded (onLoaded) if the settings say
  // banner=loaded, else onFailedToLoad("no fill").
  void load(const AdRequest& request);
  // Show or hide. A shown banner appears once loaded.
  void show();
  void hide();
  // Loaded and shown: on screen.
  bool visible() const;
  bool loaded() const;
  const std::string& unitId() const;
  AdSize size() const;
  AdPosition position() const;

 private:
  std::shared_ptr<BannerState> state_;
};

}  // namespace display
}  // namespace eng::ads
