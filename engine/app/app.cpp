#include "engine/app/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/app/automation.h"
#include "engine/app/frame.h"
#include "engine/app/content_search.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/audio/speech.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/navigation.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_file.h"
#include "engine/platform/gpu_info.h"
#include "engine/platform/imgui_host.h"
#include "engine/platform/log.h"
#include "engine/platform/open_url.h"
#include "engine/platform/store.h"
#include "engine/platform/system_language.h"
#include "engine/platform/web.h"
#include "engine/render/renderer.h"
#include "engine/render/text_raster.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"

namespace fs = std::filesystem;

namespace eng::app {
namespace {
// Files the game adds (a function-local static: static initialisers add them).
std::vector<std::string>& gameDataFiles() {
  static std::vector<std::string> files;
  return files;
}

Options opts_;
bool quit_ = false;
bool restart_ = false;
int exitCode_ = 0;
std::vector<std::function<void()>> sceneHooks_;
std::vector<std::function<void()>> quitHooks_;
std::string dataDir_;
Renderer* renderer_ = nullptr;
SDL_Window* window_ = nullptr;
bool fullscreen_ = false;

// Accepts a whole decimal string from 1 to 16384 and leaves out untouched otherwise. "12a" fails
// on the leftover letter; an empty string parses as 0 and fails the range test.
bool intArg(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (!end || *end || v <= 0 || v > 16384) return false;
  out = int(v);
  return true;
}
}  // namespace

std::string usage() {
  return "usage: escape [--headless] [--script FILE] [--screenshot-dir DIR] [--data-dir DIR] [--fresh-data] [--lang TAG]\n"
         "              [--content DIR]... [--window WxH] [--fullscreen] [--renderer auto|software|gpu]\n"
         "              [--console] [--ads SPEC]\n"
         "              [--check-content] [--developer] [--verbose] [--version] [--help]\n";
}

// Reads the arguments from left to right, so a repeated option overwrites the earlier value,
// except --content. On failure err holds the message and o keeps whatever was read before the bad
// argument.
bool parseArgs(const std::vector<std::string>& args, Options& o, std::string& err) {
  bool contentSeen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even if it begins with dashes, and moves i past it so
    // the loop does not read it again as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) { err = a + " needs a value"; return false; }
      out = args[++i];
      return true;
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--check-content") o.checkContent = true;
    else if (a == "--console") o.console = true;
    else if (a == "--fresh-data") o.freshData = true;
    else if (a == "--developer") o.developer = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--script") { if (!value(o.script)) return false; }
    else if (a == "--screenshot-dir") { if (!value(o.screenshotDir)) return false; }
    else if (a == "--data-dir") { if (!value(o.dataDir)) return false; }
    else if (a == "--lang") { if (!value(o.lang)) return false; }
    else if (a == "--content") {
      std::string v;
      if (!value(v)) return false;
      // The first --content replaces the main root and later ones are added in order: "--content a
      // --content b" gives content a and moreContent {b}. The flag, unlike a test for an empty
      // string, also works when o already came with a content path.
      if (contentSeen) o.moreContent.push_back(v);
      else o.content = v;
      contentSeen = true;
    }
    else if (a == "--scene") { if (!value(o.scene)) return false; }
    else if (a == "--ads") { if (!value(o.ads)) return false; }
    else if (a == "--renderer") {
      std::string v;
      if (!value(v)) return false;
      if (v == "auto") o.renderer = RenderPath::Auto;
      else if (v == "software") o.renderer = RenderPath::Software;
      else if (v == "gpu") o.renderer = RenderPath::Accelerated;
      else {
        err = "--renderer takes auto, software or gpu, got " + v;
        return false;
      }
    }
    else if (a == "--window") {
      std::string v;
      if (!value(v)) return false;
      // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because
      // intArg rejects "720x2".
      size_t x = v.find('x');
      if (x == std::string::npos || !intArg(v.substr(0, x), o.windowW) || !intArg(v.substr(x + 1), o.windowH)) {
        err = "--window takes WIDTHxHEIGHT, got " + v;
        return false;
      }
    } else {
      err = "unknown argument " + a;
      return false;
    }
  }
  return true;
}

const Options& options() { return opts_; }
void setOptions(const Options& o) { opts_ = o; }
std::string dataPath(const std::string& file) { return (fs::path(dataDir_) / file).string(); }
const std::string& dataDir() { return dataDir_; }
void setDataDir(const std::string& dir) { dataDir_ = dir; }
void addDataFile(const std::string& name) { gameDataFiles().push_back(name); }
void requestQuit(int code) {
  quit_ = true;
  exitCode_ = code;
}
void requestRestart() { restart_ = true; }
bool isAutomated() { return automation::active(); }
void onSceneLoaded(std::function<void()> fn) { sceneHooks_.push_back(std::move(fn)); }
void onQuit(std::function<void()> fn) { quitHooks_.push_back(std::move(fn)); }

void stepFrame(float dt) {
  time::advance(dt);
  web::poll();
  nav::update(dt);
  pollOpenUrls();
  scene::runStartsAndUpdates();
  routines::tick();
  tween::update(dt);
  audio::update(dt);
  ads::update(dt);
  GameObject::flushDestroyed();
}

// Seconds from the start of one window step to the next. The player's own
// input (and two steps after it), the puzzles and every animation that ends
// by itself run at 60 steps a second; endless decorative loops (endless
// tweens, ambient routines) at 30; a delay, a hold between the steps of a
// sequence and a timed wait are slept through. With nothing to do the loop
// still looks in a few times a second, for components that change things by
// themselves and for answers from the web.
float untilNextStep(bool afterInput) {
  constexpr float kFull = 1.0f / 60, kAmbient = 1.0f / 30, kIdle = 0.25f;
  if (afterInput || input::pointerHeld() || InputField::focusedField() != nullptr || ads::videoPlaying()) return kFull;
  // A held direction repeats and a held button moves what it holds; a line being read
  // aloud is handed over, and a dialogue waiting for its voice goes on, in the next frames.
  if (nav::heldDirection() != Vec2{} || nav::held(nav::Action::Activate) || speech::active()) return kFull;
  const float finite = std::min({tween::quietFor(false), routines::quietFor(false), automation::quietFor()});
  const float ambient = std::min(tween::quietFor(true), routines::quietFor(true));
  return std::min({kIdle, std::max(finite, kFull), std::max(ambient, kAmbient)});
}

namespace {

// SDL counts y down from the top, the engine up from the bottom. In a 1280 x 720 window with a
// 2560 x 1440 drawable, the point (100, 50) becomes (200, 1440 - 100) = (200, 1340). The lower
// bound of 1 on the window size avoids a division by zero.
Vec2 toScreen(int x, int y) {
  // Window points -> drawable pixels (high-DPI), y up.
  int ww = 1, wh = 1;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  float sx = renderer_ ? float(renderer_->width()) / float(std::max(ww, 1)) : 1.f;
  float sy = renderer_ ? float(renderer_->height()) / float(std::max(wh, 1)) : 1.f;
  return {float(x) * sx, float(renderer_ ? renderer_->height() : wh) - float(y) * sy};
}

void handleEvent(const SDL_Event& e) {
  imgui::processEvent(e);
  bool gui = imgui::wantsMouse();
  switch (e.type) {
    case SDL_QUIT: requestQuit(0); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        input::setBlocked(gui);
        input::pointerDown(toScreen(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) input::pointerMove(toScreen(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) input::pointerUp(toScreen(e.button.x, e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (!renderer_) break;
      Vec2 p{e.tfinger.x * renderer_->width(), (1 - e.tfinger.y) * renderer_->height()};
      if (e.type == SDL_FINGERDOWN) { input::setBlocked(gui); input::pointerDown(p); }
      else if (e.type == SDL_FINGERMOTION) input::pointerMove(p);
      else input::pointerUp(p);
      break;
    }
    case SDL_TEXTINPUT:
      if (!imgui::wantsKeyboard()) input::textInput(e.text.text);
      break;
    case SDL_KEYDOWN: {
      if (imgui::wantsKeyboard()) break;
      SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_F11 && window_) {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        break;
      }
      input::key(int(k), (e.key.keysym.mod & KMOD_CTRL) != 0, (e.key.keysym.mod & KMOD_SHIFT) != 0, e.key.repeat != 0,
                 (e.key.keysym.mod & KMOD_ALT) != 0);
      break;
    }
    case SDL_KEYUP:
      // Releases reach the navigation layer even while a GUI window has the keyboard,
      // so nothing stays held.
      input::keyUp(int(e.key.keysym.sym), (e.key.keysym.mod & KMOD_CTRL) != 0, (e.key.keysym.mod & KMOD_SHIFT) != 0);
      break;
    case SDL_CONTROLLERDEVICEADDED: nav::controllerAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: nav::controllerRemoved(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      nav::controllerButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION: nav::controllerAxis(e.caxis.which, e.caxis.axis, e.caxis.value); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_) renderer_->refreshSize();
      if ((e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
           e.window.event == SDL_WINDOWEVENT_RESTORED) && renderer_)
        renderer_->invalidate();  // the window shows what it lost: draw all of it again
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) scene::deliverPause(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) scene::deliverPause(false);
      break;
    case SDL_APP_WILLENTERBACKGROUND: scene::deliverPause(true); break;
    case SDL_APP_DIDENTERFOREGROUND: scene::deliverPause(false); break;
    default: break;
  }
}

void drawFrame(bool present, const std::string& shot) {
  renderer_->beginFrame();
  renderer_->listScene();
  imgui::newFrame();
  scene::runGui();
  ads::drawOverlays();
  // Whether the GUI draws over the scene is known before the scene is drawn:
  // a frame under it is drawn whole, a frame without it may draw nothing.
  renderer_->drawListed(imgui::prepare());
  imgui::render();
  if (!shot.empty()) {
    std::error_code ec;
    fs::create_directories(fs::path(shot).parent_path(), ec);
    renderer_->savePng(shot);
  }
  if (present) renderer_->present();
}

// The icon is drawn from the content (an SVG at its own size) so the window and the
// installed desktop entry show the same picture.
void setWindowIcon(const std::string& path) {
  std::string file = res::resolve(path, {".svg", ".png"});
  // A path that did not resolve and a picture that did not load both end in the warning; the game
  // runs without an icon.
  SDL_Surface* icon = file.empty() ? nullptr : IMG_Load(file.c_str());
  if (!icon) {
    log::warning("window icon " + path + " could not be loaded");
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  // SDL keeps its own copy of the icon, so the surface can go right away.
  SDL_FreeSurface(icon);
}

// The files the game keeps in its data folder; --fresh-data removes these and
// nothing else.
bool isOwnDataFile(const std::string& name) {
  static const char* own[] = {"prefs.txt", "log.txt", "analytics.jsonl", "ads.cfg"};
  for (const char* f : own)
    if (name == f || files::isTempOf(name, f)) return true;
  for (const std::string& f : gameDataFiles())
    if (name == f || files::isTempOf(name, f)) return true;
  return name.rfind("prefs.txt.corrupt-", 0) == 0;
}

// Empties the data folder of the game's own files. Refuses (and removes
// nothing) when the folder holds anything else: it may not be the game's.
bool freshDataDir(const std::string& dir, std::string& err) {
  std::error_code ec;
  fs::file_status st = fs::status(dir, ec);
  if (ec || !fs::exists(st)) return true;  // nothing there yet
  if (!fs::is_directory(st)) {
    err = "--fresh-data: " + dir + " is not a folder; nothing was removed";
    return false;
  }
  std::vector<fs::path> ours;
  std::vector<std::string> foreign;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    bool folder = it->symlink_status(ec).type() == fs::file_type::directory;
    if (isOwnDataFile(name) && !folder) ours.push_back(it->path());
    else foreign.push_back(name + (folder ? "/" : ""));
  }
  if (ec) {
    err = "--fresh-data: cannot list " + dir + ": " + ec.message() + "; nothing was removed";
    return false;
  }
  if (!foreign.empty()) {
    std::sort(foreign.begin(), foreign.end());
    std::string list;
    for (size_t i = 0; i < foreign.size() && i < 5; ++i) list += (i ? ", " : "") + foreign[i];
    if (foreign.size() > 5) list += ", and " + std::to_string(foreign.size() - 5) + " more";
    err = "--fresh-data: " + dir + " holds what is not the game's (" + list +
          "); nothing was removed. Point --data-dir at a folder of the game's own.";
    return false;
  }
  for (auto& p : ours)
    if (!fs::remove(p, ec) && ec) {
      err = "--fresh-data: cannot remove " + p.string() + ": " + ec.message();
      return false;
    }
  return true;
}

bool prepareDataDir(std::string& dir, std::string& err) {
  dir = opts_.dataDir;
  if (dir.empty()) {
    char* pref = SDL_GetPrefPath("TinyDoorStudio", "RoomEscape");
    dir = pref ? pref : "./data";
    SDL_free(pref);
  }
  if (opts_.freshData && !freshDataDir(dir, err)) return false;
  std::error_code ec;
  fs::create_directories(dir, ec);
  return true;
}

bool loadMainScene() {
  if (!prefab::loadScene(opts_.scene)) return false;
  for (auto& h : sceneHooks_) h();
  return true;
}

// What quitting tears down, then what starting builds, in the same order;
// the store is opened again so the new scene sees only what reached the file.
void runQuitHooks() {
  for (auto& h : quitHooks_) h();
}

void restartScene() {
  restart_ = false;
  runQuitHooks();
  tween::killAll();
  routines::clear();
  GameObject::destroyAll();
  res::clearCache();
  input::reset();  // a press held across the restart is forgotten; key listeners stay
  KeyValueStore::instance().flush();
  KeyValueStore::instance().open(dataPath("prefs.txt"));
  log::info("restart: scene " + opts_.scene + " loaded again");
  if (!loadMainScene()) {
    log::error("restart: the main scene " + opts_.scene + " could not be loaded");
    requestQuit(1);
  }
}

}  // namespace

namespace loop {
namespace {
using Clock = std::chrono::steady_clock;
std::vector<std::string> looked_;  // where the content was searched for (none with --content)
bool headless_ = false;
Clock::time_point last_, wakeAt_;  // the last step; a window: when the next step is due
float planned_ = 0;   // a window: the seconds the loop meant to sleep before this step
int sinceInput_ = 0;  // a window: steps since the last event
}  // namespace

int start(int argc, char** argv, const AppInfo& info, const Options& defaults) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string err;
  opts_ = defaults;
  if (!parseArgs(args, opts_, err)) {
    std::fprintf(stderr, "%s\n%s", err.c_str(), usage().c_str());
    return 2;
  }
  if (opts_.help) {
    std::printf("%s", usage().c_str());
    return 0;
  }
  if (opts_.version) {
    std::printf("%s %s\n", std::filesystem::path(argv[0]).filename().c_str(), info.version.c_str());
    return 0;
  }
#ifdef __GLIBC__
  // Pixel buffers (pictures of 256 x 256 and up) come and go as views open and sprites
  // are made again at other sizes: mapped apart from the heap, a freed one goes
  // back to the system at once instead of staying resident in a fragmented heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  log::setDebug(opts_.verbose);
  // --content is taken as given; without it the first of the usual places that holds
  // the main scene wins, and when none does, all of them are named below.
  looked_.clear();
  if (opts_.content.empty()) {
    looked_ = contentCandidates(binaryDir(), info.contentFromBinary, info.contentInstalled);
    std::string found = firstHolding(looked_, opts_.scene + ".json");
    opts_.content = found.empty() ? looked_.back() : found;
  }
  res::setRoot(opts_.content);
  for (auto& extra : opts_.moreContent) res::addRoot(extra);
  registerEngineTypes();
  Registry::finalize();

  if (opts_.checkContent) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    log::setQuiet(true);
    auto problems = prefab::checkAll();
    log::setQuiet(false);
    for (auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%zu problem(s) in %s\n", problems.size(), opts_.content.c_str());
    SDL_Quit();
    return problems.empty() ? 0 : 1;
  }

  headless_ = opts_.headless;
  const bool headless = headless_;
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // A scripted or headless run has no focused window; its controllers (the tests'
  // virtual ones) must still be heard.
  if (headless || !opts_.script.empty()) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  // Game controllers are optional: without the subsystem the keyboard still navigates.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log::warning(std::string("game controllers unavailable: ") + SDL_GetError());
  IMG_Init(IMG_INIT_PNG);
  if (!prepareDataDir(dataDir_, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    SDL_Quit();
    return 2;
  }
  log::setFile(dataPath("log.txt"));
  KeyValueStore::instance().open(dataPath("prefs.txt"));
  analytics::setFile(dataPath("analytics.jsonl"));
  if (!opts_.lang.empty()) setLanguageOverride(opts_.lang);
  textr::setLanguage(systemLanguage().tag);
  ads::configureAdsFromFile(dataPath("ads.cfg"));
  if (!opts_.ads.empty()) ads::configureAds(opts_.ads);
  if (!opts_.script.empty()) setRecordUrls(true);

  Uint32 wflags = SDL_WINDOW_ALLOW_HIGHDPI | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
  if (opts_.fullscreen && !headless) wflags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  fullscreen_ = opts_.fullscreen;
  window_ = SDL_CreateWindow(info.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts_.windowW, opts_.windowH, wflags);
  renderer_ = new Renderer;
  bool ok = headless ? renderer_->initHeadless(opts_.windowW, opts_.windowH)
                     : (window_ && renderer_->initWindow(window_, true, opts_.renderer));
  if (ok && !headless && renderer_->softwarePath() && !softwareFramebufferFillsHighDpi()) {
    // This platform's software framebuffer has a pixel per point: a high-DPI window would
    // show it in its top-left corner. Such a window is made again at a pixel per point.
    delete renderer_;
    SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow(info.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts_.windowW, opts_.windowH,
                               wflags & ~Uint32(SDL_WINDOW_ALLOW_HIGHDPI));
    renderer_ = new Renderer;
    ok = window_ && renderer_->initWindow(window_, true, RenderPath::Software);
  }
  if (!ok) {
    std::fprintf(stderr, "No renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  if (!headless && !info.icon.empty()) setWindowIcon(info.icon);
  imgui::init(window_, renderer_->sdl());
  audio::init(!headless && opts_.script.empty());  // scripted and headless runs stay silent

  if (!opts_.script.empty()) {
    automation::setScreenshotDir(opts_.screenshotDir);
    if (!automation::load(opts_.script, err)) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 2;
    }
  }

  if (!loadMainScene()) {
    // Nothing to show: say where we looked instead of opening a black window.
    std::string where;
    for (auto& r : looked_.empty() ? res::roots() : looked_) {
      std::error_code ec;
      fs::path abs = fs::absolute(r, ec);
      where += (where.empty() ? "" : ", ") + (ec ? r : abs.lexically_normal().string());
    }
    std::string msg = prefab::exists(opts_.scene)
                          ? "no main scene: " + opts_.scene + " under " + where + " could not be loaded (see the log above)"
                          : "no main scene: " + opts_.scene + ".json was not found under " + where +
                                (looked_.empty() ? std::string(" (check --content)") : " (reinstall the game, or pass --content DIR)");
    log::error(msg);  // on stderr and in the log file
    quit_ = true;
    exitCode_ = 1;
  }

  last_ = wakeAt_ = Clock::now();
  planned_ = 0;
  sinceInput_ = 0;
  return -1;
}

void frame(const Pass& pass) {
  const float fixed = 1.0f / 60.0f;
  input::beginFrame();
  SDL_Event e;
  bool events = false;
  if (pass.paced) {
    // Sleep until the next step is due; an event wakes the loop at once.
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(wakeAt_ - Clock::now()).count();
    if (left >= 1000 && SDL_WaitEventTimeout(&e, int(left / 1000))) {
      handleEvent(e);
      events = true;
    } else if (left > 0) {
      left = std::chrono::duration_cast<std::chrono::microseconds>(wakeAt_ - Clock::now()).count();
      if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(left));
    }
  }
  while (SDL_PollEvent(&e)) {
    handleEvent(e);
    events = true;
  }
  automation::step();
  if (restart_) restartScene();
  auto now = Clock::now();
  float real = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  // A stall (the window dragged, a debugger) does not jump the game ahead;
  // a sleep the loop chose does pass in game time.
  float dt = pass.fixedStep ? fixed : std::min(real, 0.1f + planned_);
  stepFrame(dt);
  std::string shot = automation::takeScreenshotRequest();
  if (!pass.draw) {
    // Drawing only what a screenshot needs; layout and the GUI pass run every frame.
    for (auto* r : GameObject::roots()) runLayout(r);
    if (!shot.empty()) drawFrame(false, shot);
    else {
      imgui::newFrame();
      scene::runGui();
      ads::drawOverlays();
      ImGui::EndFrame();
    }
    return;
  }
  // A frame whose draws are all as before is neither drawn nor presented.
  drawFrame(true, shot);
  sinceInput_ = events ? 0 : sinceInput_ + 1;
  planned_ = untilNextStep(sinceInput_ <= 2);
  wakeAt_ = now + std::chrono::microseconds(long(planned_ * 1e6f));
}

bool due() { return Clock::now() >= wakeAt_; }
bool quitting() { return quit_; }
bool headless() { return headless_; }

int finish() {
  int code = automation::active() ? (exitCode_ ? exitCode_ : automation::exitCode()) : exitCode_;
  runQuitHooks();
  KeyValueStore::instance().flush();  // a write that failed gets one more try
  tween::killAll();
  routines::clear();
  GameObject::destroyAll();
  res::clearCache();
  imgui::shutdown();
  nav::shutdown();
  speech::shutdown();
  audio::shutdown();
  web::shutdown();
  textr::shutdown();
  delete renderer_;
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
  return code;
}

}  // namespace loop


}  // namespace eng::app
