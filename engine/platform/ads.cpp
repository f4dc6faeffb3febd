/*
 * Simulates reward videos, a video network and banners on top of one process-wide State. Calls
 * such as show(), play() and load() consult the settings, then either occupy the single video slot
 * or queue work. update() runs the queued work and then advances the countdown, and drawOverlays()
 * paints the visible banners with the video above them. A video ends through endVideo(), from the
 * overlay's button or an automation call, which passes the result to the show() callback or to the
 * video network's listeners.
 */
#include "engine/platform/ads.h"

#include <imgui.h>
#include <imgui_internal.h>  // BringWindowToDisplayFront: keep ads above the game's GUI

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "engine/platform/data_file.h"
#include "engine/platform/imgui_host.h"
#include "engine/platform/log.h"

namespace eng::ads {
namespace display {

// Owned by its Banner through a shared_ptr, while State and queued loads hold weak pointers, so
// neither keeps a destroyed banner on screen.
struct BannerState {
  std::string unitId;
  AdSize size;
  AdPosition position = AdPosition::Center;
  bool loaded = false;
  bool shown = false;
  bool testAd = false;
  std::map<int, std::function<void()>> onLoaded;
  std::map<int, std::function<void(const std::string&)>> onFailed;
  // One counter serves both maps, so an id is in at most one of them and removeListener() can
  // erase from both without asking which.
  int nextListener = 1;
};

}  // namespace display

namespace {

// None and Fail both make show() report Failed. They differ in isReady(), which after
// initialisation is false for None and true for Fail.
enum class RewardMode { Ready, None, Fail };

// One layer of settings. An empty optional means the layer does not mention the key, so the lookup
// falls through to the next layer.
struct Config {
  std::optional<RewardMode> reward;
  std::optional<bool> video;   // fills
  std::optional<bool> banner;  // loads
};

// Only reward videos use onResult; the others are reported to the listeners by placement.
struct PlayingVideo {
  bool fromReward = false;  // else the video network
  std::string placement;
  std::function<void(ShowResult)> onResult;
  // Stays fixed while `left` runs down; their ratio drives the ring in drawVideo(). startVideo()
  // overwrites both.
  float total = 5.0f;
  float left = 5.0f;
};

struct State {
  // The command-line layer and the settings-file layer, kept apart so that either can be replaced
  // without losing the other.
  Config flag, file;
  float videoSeconds = 5.0f;
  float dpScale = 1.0f;
  std::vector<std::function<void()>> queued;
  // A single slot for both video services: a reward video blocks play(), and a network video
  // blocks show().
  std::optional<PlayingVideo> playing;

  bool rewardInit = false;

  bool videoInit = false;
  std::set<std::string> videoPlacements;
  // Placements whose load was filled and not yet used up by play(). Being a set, two loads in a
  // row still give one video.
  std::set<std::string> videoAvailable;
  std::map<int, std::function<void(const std::string&, bool)>> videoListeners;
  int nextVideoListener = 1;

  std::vector<std::weak_ptr<display::BannerState>> banners;
  VideoTexts texts;
};

// Built on first use, so it is ready even for a Banner constructed during static initialisation.
// It also outlives such a Banner, whose constructor creates it first and whose destructor needs
// it.
State& st() {
  static State s;
  return s;
}

// Resolved key by key at each call: with reward=none in the file and only video=none on the
// command line, the result is None.
RewardMode rewardMode() {
  State& s = st();
  return s.flag.reward.value_or(s.file.reward.value_or(RewardMode::Ready));
}
bool videoFills() {
  State& s = st();
  return s.flag.video.value_or(s.file.video.value_or(true));
}
bool bannerLoads() {
  State& s = st();
  return s.flag.banner.value_or(s.file.banner.value_or(true));
}

void queue(std::function<void()> fn) { st().queued.push_back(std::move(fn)); }

// The casts matter because isspace() is undefined for negative char values, which UTF-8 bytes can
// give. A blank string yields an empty one.
std::string trim(const std::string& t) {
  size_t b = 0, e = t.size();
  while (b < e && std::isspace(static_cast<unsigned char>(t[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(t[e - 1]))) --e;
  return t.substr(b, e - b);
}

// Replaces `out` entirely, so keys missing from the new spec become unset, and a repeated key
// takes its last valid value. "reward=fail, video = none,foo=1" sets reward and video, leaves
// banner unset, logs foo=1 and returns false.
bool parseSpec(const std::string& spec, Config& out, const std::string& where) {
  out = Config{};
  bool ok = true;
  std::string item;
  std::stringstream ss(spec);
  while (std::getline(ss, item, ',')) {
    item = trim(item);
    // Blank items are normal: an empty spec, a trailing comma, or the commas
    // configureAdsFromFile() adds after blank lines.
    if (item.empty()) continue;
    size_t eq = item.find('=');
    // An item without '=' becomes a key with an empty value, which matches no branch below and is
    // reported as unknown.
    std::string key = eq == std::string::npos ? item : trim(item.substr(0, eq));
    std::string value = eq == std::string::npos ? "" : trim(item.substr(eq + 1));
    bool known = true;
    if (key == "reward" && value == "ready")
      out.reward = RewardMode::Ready;
    else if (key == "reward" && value == "none")
      out.reward = RewardMode::None;
    else if (key == "reward" && value == "fail")
      out.reward = RewardMode::Fail;
    else if (key == "video" && (value == "ready" || value == "none"))
      out.video = value == "ready";
    else if (key == "banner" && (value == "loaded" || value == "none"))
      out.banner = value == "loaded";
    else
      known = false;
    if (!known) {
      log::error("ads: " + where + ": unknown setting '" + item +
                 "' (expected reward=ready|none|fail, video=ready|none, banner=loaded|none)");
      ok = false;
    }
  }
  return ok;
}

// Skipped and Failed look the same to network listeners, who get completed=false for both.
void deliverVideoEnd(PlayingVideo v, ShowResult r) {
  if (v.fromReward) {
    if (v.onResult) v.onResult(r);
    return;
  }
  bool completed = r == ShowResult::Finished;
  // Iterating a copy keeps the loop valid. The lookup in the live map skips a listener removed by
  // an earlier one, and a listener added now first hears of the next video.
  auto listeners = st().videoListeners;  // listeners may (un)subscribe while called
  for (auto& [id, fn] : listeners)
    if (st().videoListeners.count(id)) fn(v.placement, completed);
}

// Ends the playing video and delivers its result now.
bool endVideo(ShowResult r, const char* what) {
  State& s = st();
  if (!s.playing) {
    log::warning(std::string("ads: ") + what + ": no video is playing");
    return false;
  }
  // Moved out so that the callback and placement survive the clearing of the slot.
  PlayingVideo v = std::move(*s.playing);
  s.playing.reset();  // before the callback, which may start the next video
  deliverVideoEnd(std::move(v), r);
  return true;
}

// Callers check first that the slot is empty, since overwriting it would drop the earlier video's
// callback. The length is fixed here, so setVideoSeconds() affects only later videos.
void startVideo(PlayingVideo v) {
  State& s = st();
  v.total = v.left = s.videoSeconds;
  s.playing = std::move(v);
}

const char* resultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "?";
}

// The width is measured at the current font scale, so set the scale before calling. y is relative
// to the window.
void centeredText(const char* text, float y) {
  float w = ImGui::CalcTextSize(text).x;
  ImGui::SetCursorPos(ImVec2((ImGui::GetWindowSize().x - w) * 0.5f, y));
  ImGui::TextUnformatted(text);
}

void drawBanner(display::BannerState& b) {
  State& s = st();
  const ImGuiIO& io = ImGui::GetIO();
  // Converts dp to ImGui units: a 300x250 banner at scale 2 is 600x500, and on a 1280-wide display
  // starts at x = 340.
  ImVec2 size(float(b.size.w) * s.dpScale, float(b.size.h) * s.dpScale);
  float x = (io.DisplaySize.x - size.x) * 0.5f;
  float y = (io.DisplaySize.y - size.y) * 0.5f;
  if (b.position == display::AdPosition::Top) y = 0;
  if (b.position == display::AdPosition::Bottom) y = io.DisplaySize.y - size.y;
  ImGui::SetNextWindowPos(ImVec2(std::floor(x), std::floor(y)));
  ImGui::SetNextWindowSize(size);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(236, 236, 236, 255));
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(60, 60, 60, 255));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  char name[64];
  // ImGui identifies windows by name, so the state's address gives each live banner a window of
  // its own.
  std::snprintf(name, sizeof name, "##ads_banner_%p", static_cast<void*>(&b));
  ImGui::Begin(name, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  // Done every frame, because a game window may have come to the front since the last one.
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImVec2 p0 = ImGui::GetWindowPos();
  ImVec2 p1(p0.x + size.x, p0.y + size.y);
  float frame = std::max(2.0f, 2.0f * s.dpScale);
  dl->PushClipRect(p0, p1, false);  // the window's own clip rect leaves out its edges
  const ImU32 edge = IM_COL32(90, 90, 90, 255);
  dl->AddRectFilled(p0, ImVec2(p1.x, p0.y + frame), edge);
  dl->AddRectFilled(ImVec2(p0.x, p1.y - frame), p1, edge);
  dl->AddRectFilled(p0, ImVec2(p0.x + frame, p1.y), edge);
  dl->AddRectFilled(ImVec2(p1.x - frame, p0.y), p1, edge);
  dl->PopClipRect();
  float lineH = ImGui::GetTextLineHeight();
  // With one label, half a line height above the middle centres it. With two, the first moves up a
  // whole line to make room for the second.
  centeredText("Advertisement", size.y * 0.5f - lineH * (b.testAd ? 1.0f : 0.5f));
  if (b.testAd) centeredText("Test ad", size.y * 0.5f + lineH * 0.2f);
  ImGui::End();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
}

// Replaces the first "{0}" only; text without it comes back unchanged. "Reward in {0} s" with 3
// gives "Reward in 3 s".
std::string withSeconds(const std::string& text, int seconds) {
  std::string out = text;
  if (size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, std::to_string(seconds));
  return out;
}

// The video: a dark screen with a card in its middle (what it is, how long it has
// left, a progress bar) and the button that ends it in the top right corner: skip
// during the countdown, close after it.
void drawVideo() {
  State& s = st();
  PlayingVideo& v = *s.playing;
  const VideoTexts& t = s.texts;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(12, 12, 16, 255));  // opaque: covers the game
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::Begin("##ads_video", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoNav);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Measured against a 720-unit height: at 1440, u is 2 and the 600x340 card becomes 1200x680.
  // Below 720 it stays at 1, so the card does not shrink.
  float u = std::max(1.0f, io.DisplaySize.y / 720.0f);  // the card keeps its proportions on any screen
  ImVec2 mid(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f);
  ImVec2 c0(mid.x - 300 * u, mid.y - 170 * u), c1(mid.x + 300 * u, mid.y + 170 * u);
  dl->AddRectFilled(c0, c1, IM_COL32(34, 37, 52, 255), 18 * u);
  dl->AddRect(c0, c1, IM_COL32(90, 96, 120, 255), 18 * u, 0, 2 * u);
  // Read before the scale changes below, as the countdown digits multiply this height by their own
  // 2.4 * u.
  float line = ImGui::GetFontSize();
  ImGui::SetWindowFontScale(1.7f * u);
  centeredText(t.title.c_str(), c0.y + 28 * u);
  bool counting = v.left > 0;
  // Rounded up, so 4.2 seconds shows as 5 and the countdown never shows 0 while it is still
  // running.
  int secs = int(std::ceil(v.left));
  // The seconds left, large, in a ring that empties as the video plays.
  float frac = v.total > 0 ? std::clamp(1.0f - v.left / v.total, 0.0f, 1.0f) : 1.0f;
  ImVec2 ring(mid.x, mid.y + 6 * u);
  float r = 52 * u;
  dl->AddCircle(ring, r, IM_COL32(70, 74, 92, 255), 48, 8 * u);
  if (frac < 1) {
    // Angle -PI/2 is the top of the ring and angles grow clockwise. At frac 0.25 the arc starts at
    // 0, the right-hand side, and covers the remaining three quarters.
    float a0 = -IM_PI * 0.5f + frac * 2 * IM_PI, a1 = -IM_PI * 0.5f + 2 * IM_PI;
    dl->PathArcTo(ring, r, a0, a1, 48);
    dl->PathStroke(IM_COL32(240, 190, 60, 255), 0, 8 * u);
  }
  if (counting) {
    ImGui::SetWindowFontScale(2.4f * u);
    centeredText(std::to_string(secs).c_str(), ring.y - line * 2.4f * u * 0.5f);
  } else {
    const ImVec2 tick[] = {{ring.x - 24 * u, ring.y + 2 * u}, {ring.x - 6 * u, ring.y + 20 * u}, {ring.x + 26 * u, ring.y - 18 * u}};
    dl->AddPolyline(tick, 3, IM_COL32(240, 190, 60, 255), 0, 9 * u);
  }
  ImGui::SetWindowFontScale(1.3f * u);
  std::string status = counting ? withSeconds(v.fromReward ? t.rewardIn : t.endsIn, secs) : (v.fromReward ? t.rewardEarned : t.complete);
  centeredText(status.c_str(), c1.y - 56 * u);
  // The button that ends the video, top right: skip during the countdown, close after it.
  ImGui::SetWindowFontScale(1.3f * u);
  // ImGui hides what follows "##" but uses it in the button's id. Skip and Close are thus
  // different buttons even with equal texts, and a press begun on Skip does not finish as Close.
  std::string label = (counting ? t.skip + "##skip" : t.close + "##close");
  // Grows with long translations from a minimum of 150 * u. The `true` leaves the hidden "##" part
  // out of the measured width.
  ImVec2 btn(std::max(150 * u, ImGui::CalcTextSize(label.c_str(), nullptr, true).x + 40 * u), 52 * u);
  ImGui::SetCursorPos(ImVec2(io.DisplaySize.x - btn.x - 28 * u, 28 * u));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 10 * u);
  // The click is only noted here. endVideo() clears the slot that `v` refers to and runs game
  // callbacks, so it has to wait until the window is ended and the styles are popped.
  std::optional<ShowResult> ended;
  if (ImGui::Button(label.c_str(), btn)) ended = counting ? ShowResult::Skipped : ShowResult::Finished;
  ImGui::PopStyleVar();
  ImGui::SetWindowFontScale(1.0f);
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();
  if (ended) endVideo(*ended, "button");
}

}  // namespace

// ---- Configuration --------------------------------------------------------

bool configureAds(const std::string& commandLineSpec) {
  return parseSpec(commandLineSpec, st().flag, "--ads");
}

bool configureAdsFromFile(const std::string& path) {
  files::ReadResult r = files::readRegular(path, kMaxSettingsFileBytes);
  if (r.status != files::Status::Ok) {
    // Cleared for a missing and for an unreadable file alike, so settings from an earlier read do
    // not linger.
    st().file = Config{};
    if (r.status == files::Status::Missing) return true;
    log::warning("ads: " + path + " is skipped (" + r.why + ")");
    return false;
  }
  std::string spec, line;
  std::istringstream f(r.bytes);
  // Comments are cut line by line, before the lines are joined, so a '#' cannot swallow the lines
  // after it. "reward=none # x" followed by "video=none" becomes "reward=none ,video=none,".
  while (std::getline(f, line)) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    spec += line + ",";
  }
  return parseSpec(spec, st().file, path);
}

// Uses the same lookups as the services, so it shows the merged layers, in a form configureAds()
// accepts.
std::string adsConfig() {
  const char* r = rewardMode() == RewardMode::Ready ? "ready" : rewardMode() == RewardMode::None ? "none" : "fail";
  return std::string("reward=") + r + ",video=" + (videoFills() ? "ready" : "none") +
         ",banner=" + (bannerLoads() ? "loaded" : "none");
}

// Negative values and NaN become 0; such a video starts with its countdown already over and waits
// to be closed.
void setVideoSeconds(float seconds) { st().videoSeconds = seconds >= 0 ? seconds : 0; }

void setVideoTexts(const VideoTexts& texts) {
  st().texts = texts;
  for (const std::string* t : {&texts.title, &texts.rewardIn, &texts.rewardEarned, &texts.endsIn, &texts.complete, &texts.skip, &texts.close})
    imgui::addGlyphs(*t);
}
// Zero, negative and NaN scales fall back to 1, as they would give a banner no usable size.
void setDpScale(float scale) { st().dpScale = scale > 0 ? scale : 1.0f; }

void reset() {
  State& s = st();
  for (auto& w : s.banners)
    if (auto b = w.lock()) {
      b->loaded = false;
      b->shown = false;
    }
  // The list is carried across the wipe because Banner objects register only in their constructor;
  // without it, surviving banners would never be drawn again.
  auto banners = std::move(s.banners);
  s = State{};
  s.banners = std::move(banners);
}

// ---- Frame hooks ----------------------------------------------------------

void update(float dt) {
  State& s = st();
  // Only what was queued before this call: callbacks that queue more wait a frame.
  std::vector<std::function<void()>> now;
  // The swap also protects the loop: a callback that queues more appends to s.queued, not to the
  // vector being iterated.
  now.swap(s.queued);
  for (auto& fn : now) fn();
  // The countdown stops at 0 but the video keeps its slot until something ends it. A video started
  // by a callback just above already loses this frame's dt.
  if (s.playing && s.playing->left > 0 && dt > 0) s.playing->left = std::max(0.0f, s.playing->left - dt);
  // The overlays draw text this frame: the GUI's text font must be there by then.
  bool overlay = s.playing.has_value();
  for (auto& w : s.banners)
    if (auto b = w.lock(); b && b->loaded && b->shown) overlay = true;
  if (overlay) imgui::needFont();
}

void drawOverlays() {
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  if (!ctx || !ctx->WithinFrameScope) return;  // no GUI, or called outside newFrame()/render()
  State& s = st();
  // Prune dead banners, then draw the live visible ones.
  s.banners.erase(std::remove_if(s.banners.begin(), s.banners.end(), [](auto& w) { return w.expired(); }),
                  s.banners.end());
  auto banners = s.banners;
  for (auto& w : banners)
    if (auto b = w.lock(); b && b->loaded && b->shown) drawBanner(*b);
  // Drawn last, so its window is brought to the front after the banners and covers them.
  if (s.playing) drawVideo();
}

// ---- Automation -----------------------------------------------------------

bool videoPlaying() { return st().playing.has_value(); }
bool finishVideo() { return endVideo(ShowResult::Finished, "finishVideo"); }
bool skipVideo() { return endVideo(ShowResult::Skipped, "skipVideo"); }
bool failVideo() { return endVideo(ShowResult::Failed, "failVideo"); }
// Makes the same choice as the button in drawVideo(), and the two must stay in step. With no video
// it returns false without endVideo()'s warning.
bool pressVideoButton() {
  if (!st().playing) return false;
  return endVideo(st().playing->left > 0 ? ShowResult::Skipped : ShowResult::Finished, "button");
}
// 0 can mean no video or one waiting to be closed; videoPlaying() tells them apart.
float videoSecondsLeft() { return st().playing ? st().playing->left : 0.0f; }

// ---- Reward service -------------------------------------------------------

namespace reward {

void initialize(const std::string& gameId, bool testMode) {
  st().rewardInit = true;
  log::info("ads: reward service initialised (game " + gameId + (testMode ? ", test mode)" : ")") +
            " [stand-in: " + adsConfig() + "]");
}

bool isInitialized() { return st().rewardInit; }

// The placement is ignored, and so is a video already playing, which makes show() fail even when
// this returns true.
bool isReady(const std::string&) { return st().rewardInit && rewardMode() != RewardMode::None; }

void show(const std::string& placement, std::function<void(ShowResult)> onResult) {
  State& s = st();
  // Moves onResult away, so it may run only once per call; every use below returns at once.
  auto failLater = [&](const std::string& why, bool asError) {
    if (asError)
      log::error("ads: reward show(" + placement + ") failed: " + why);
    else
      log::warning("ads: reward show(" + placement + ") failed: " + why);
    queue([cb = std::move(onResult)] {
      if (cb) cb(ShowResult::Failed);
    });
  };
  // The checks run before onResult is moved into a video, so each failure still has a callback to
  // queue.
  if (!s.rewardInit) return failLater("the reward service is not initialised", true);
  if (s.playing) return failLater("another video is playing", false);
  RewardMode m = rewardMode();
  if (m == RewardMode::None) return failLater("not ready (reward=none)", false);
  if (m == RewardMode::Fail) return failLater("simulated failure (reward=fail)", false);
  PlayingVideo v;
  v.fromReward = true;
  v.placement = placement;
  // Wraps the caller's callback so that every ending is logged, even when no callback was given.
  v.onResult = [placement, cb = std::move(onResult)](ShowResult r) {
    log::info(std::string("ads: reward video ") + placement + ": " + resultName(r));
    if (cb) cb(r);
  };
  startVideo(std::move(v));
}

}  // namespace reward

// ---- Video network --------------------------------------------------------

namespace video {

int onFinished(std::function<void(const std::string&, bool)> fn) {
  State& s = st();
  int id = s.nextVideoListener++;
  s.videoListeners[id] = std::move(fn);
  return id;
}

// An unknown id is ignored, so removing twice does no harm.
void removeOnFinished(int id) { st().videoListeners.erase(id); }

void initialize(const std::string& appId, std::vector<std::string> placementIds) {
  State& s = st();
  s.videoInit = true;
  s.videoPlacements = std::set<std::string>(placementIds.begin(), placementIds.end());
  log::info("ads: video network initialised (app " + appId + ", " + std::to_string(placementIds.size()) +
            " placements)");
}

bool isInitialized() { return st().videoInit; }

void load(const std::string& placementId) {
  State& s = st();
  if (!s.videoInit) {
    log::error("ads: video load(" + placementId + ") before initialize()");
    return;
  }
  // Rejected loads are only logged; no listener hears of them.
  if (!s.videoPlacements.count(placementId)) {
    log::error("ads: video load(" + placementId + "): unknown placement");
    return;
  }
  // The setting is read at the time of the call, so reconfiguring before the next update() does
  // not change a load already requested.
  bool fills = videoFills();
  queue([placementId, fills] {
    // reset() empties s.queued but not the batch update() is already running, so this can still
    // run after a callback in the same batch has called reset().
    if (!st().videoInit) return;  // reset meanwhile
    if (fills)
      st().videoAvailable.insert(placementId);
    else
      log::info("ads: video " + placementId + ": no fill (video=none)");
  });
}

bool isAvailable(const std::string& placementId) {
  State& s = st();
  return s.videoInit && s.videoAvailable.count(placementId) != 0;
}

void play(const std::string& placementId) {
  State& s = st();
  // fromReward keeps its default of false, which sends the failure to the listeners. The video
  // never enters the playing slot.
  auto failLater = [&](const std::string& why) {
    log::warning("ads: video play(" + placementId + ") failed: " + why);
    PlayingVideo v;
    v.placement = placementId;
    queue([v] { deliverVideoEnd(v, ShowResult::Failed); });
  };
  // Checked before the placement is used up, so an available video is still there for a later try.
  if (s.playing) return failLater("another video is playing");
  if (!isAvailable(placementId)) return failLater("no video available (load it first)");
  // Used up at the start, so a skipped video has to be loaded again too.
  s.videoAvailable.erase(placementId);
  PlayingVideo v;
  v.placement = placementId;
  startVideo(std::move(v));
}

}  // namespace video

// ---- Display network ------------------------------------------------------

namespace display {

AdRequest::Builder& AdRequest::Builder::addTestDevice(const std::string& deviceId) {
  devices_.push_back(deviceId);
  return *this;
}

// Copies the list, so the builder can go on being used without changing requests already built.
AdRequest AdRequest::Builder::build() const {
  AdRequest r;
  r.devices_ = devices_;
  return r;
}

Banner::Banner(const std::string& unitId, AdSize size, AdPosition position)
    : state_(std::make_shared<BannerState>()) {
  state_->unitId = unitId;
  state_->size = size;
  state_->position = position;
  // This registration is how drawOverlays() finds the banner.
  st().banners.push_back(state_);
}

Banner::~Banner() {
  auto& v = st().banners;
  // state_ is still alive here, so this banner's own entry has not expired and must be matched by
  // pointer.
  v.erase(std::remove_if(v.begin(), v.end(), [this](auto& w) { return w.lock() == state_ || w.expired(); }),
          v.end());
}

int Banner::onLoaded(std::function<void()> fn) {
  int id = state_->nextListener++;
  state_->onLoaded[id] = std::move(fn);
  return id;
}

int Banner::onFailedToLoad(std::function<void(const std::string&)> fn) {
  int id = state_->nextListener++;
  state_->onFailed[id] = std::move(fn);
  return id;
}

void Banner::removeListener(int id) {
  state_->onLoaded.erase(id);
  state_->onFailed.erase(id);
}

void Banner::load(const AdRequest& request) {
  bool loads = bannerLoads();
  // Only whether a test device is listed counts, not which one; it adds the "Test ad" line.
  bool testAd = !request.testDevices().empty();
  std::weak_ptr<BannerState> weak = state_;
  queue([weak, loads, testAd] {
    // The strong pointer lasts until the callback returns, so a listener may destroy the Banner
    // without pulling the maps away from the loop.
    auto b = weak.lock();
    if (!b) return;  // the banner is gone
    if (loads) {
      // Set before the listeners run, so that one calling loaded() or visible() sees the new
      // state.
      b->loaded = true;
      b->testAd = testAd;
      auto listeners = b->onLoaded;
      for (auto& [id, fn] : listeners)
        if (b->onLoaded.count(id) && fn) fn();
    } else {
      // `loaded` is left alone, so a banner that loaded earlier stays on screen after a failed
      // reload.
      log::info("ads: banner " + b->unitId + ": no fill (banner=none)");
      auto listeners = b->onFailed;
      for (auto& [id, fn] : listeners)
        if (b->onFailed.count(id) && fn) fn("no fill");
    }
  });
}

void Banner::show() { state_->shown = true; }
void Banner::hide() { state_->shown = false; }
// The same condition drawOverlays() uses to decide what to draw.
bool Banner::visible() const { return state_->shown && state_->loaded; }
bool Banner::loaded() const { return state_->loaded; }
const std::string& Banner::unitId() const { return state_->unitId; }
AdSize Banner::size() const { return state_->size; }
AdPosition Banner::position() const { return state_->position; }

}  // namespace display
}  // namespace eng::ads
