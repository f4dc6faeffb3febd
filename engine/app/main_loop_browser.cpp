// The program in a web page: the page's animation frames drive the frames (a hidden
// page gets none, so the game rests), the data folder is kept in IndexedDB, and the
// page's life (hidden, frozen, shown again) reaches the game as pause and resume, and
// sound starts with the first tap.
//
// A scripted run (?script=... in the page's address, see tools/web/shell.html) steps
// game time by fixed 1/60 s frames like a headless run, as many per animation frame as
// fit in a few milliseconds, so it plays as fast and as deterministically as there.
// When it ends, the exit code goes to the page's Module.onGameExit, once the data
// folder is stored. Module.onFirstFrame hears when the first frame is drawn.
#include <emscripten.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/app/frame.h"
#include "engine/core/game_object.h"
#include "engine/platform/data_sync.h"

namespace eng::app {
namespace {

constexpr const char* kDataDir = "/data";  // IndexedDB keeps what is written here

enum class Phase { Loading, Starting, Running, Done };

struct State {
  Phase phase = Phase::Loading;
  std::vector<std::string> args;
  AppInfo info;
  bool scripted = false;
  bool paused = false;  // hidden or frozen
  bool drawn = false;   // the first frame is on the screen
};
State& st() {
  static State s;
  return s;
}

void report(int code) {
  EM_ASM({
    if (Module.onGameExit) Module.onGameExit($0);
  }, code);
}

void end(int code) {
  st().phase = Phase::Done;
  emscripten_cancel_main_loop();
  datasync::flush([code] { report(code); });
}

// Page events, in whatever order a browser sends them: hidden and frozen are one
// pause, shown and resumed one resume.
EM_JS(void, watch_page, (), {
  function update(hidden) { _eng_page_hidden(hidden ? 1 : 0); }
  function visible() { return document.visibilityState !== 'hidden'; }
  document.addEventListener('visibilitychange', function() { update(!visible()); });
  document.addEventListener('freeze', function() { update(true); });
  document.addEventListener('resume', function() { update(!visible()); });
  window.addEventListener('pagehide', function() { update(true); });
  window.addEventListener('pageshow', function() { update(!visible()); });
});

// Browsers keep a page silent until the player touches it: the audio device opens
// suspended, and the first tap, click or key lets it play.
EM_JS(void, unlock_audio_on_first_gesture, (), {
  var events = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'];
  function unlock() {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio || audio.state === 'running') {
      if (audio) events.forEach(function(e) { document.removeEventListener(e, unlock, true); });
      return;
    }
    audio.resume();
  }
  events.forEach(function(e) { document.addEventListener(e, unlock, true); });
});

// SDL takes every key it sees from the page and keeps the browser from acting on it. A
// few stay the browser's: reload (F5, Ctrl+R) and fullscreen (F11, which a page cannot
// ask for outside a key press anyway).
EM_JS(void, leave_browser_keys_to_the_browser, (), {
  window.addEventListener('keydown', function(e) {
    var reload = e.key === 'F5' || ((e.ctrlKey || e.metaKey) && (e.key === 'r' || e.key === 'R'));
    if (reload || e.key === 'F11') e.stopImmediatePropagation();
  }, true);
});

void startGame() {
  State& s = st();
  std::vector<char*> argv;
  for (auto& a : s.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Options defaults;
  defaults.dataDir = kDataDir;
  int code = loop::start(int(s.args.size()), argv.data(), s.info, defaults);
  if (code >= 0) {
    end(code);
    return;
  }
  s.scripted = !options().script.empty();
  s.phase = Phase::Running;
  watch_page();
}

void animationFrame() {
  State& s = st();
  switch (s.phase) {
    case Phase::Loading: return;  // the data folder is still being read back
    case Phase::Starting: startGame(); return;
    case Phase::Done: return;
    case Phase::Running: break;
  }
  if (s.scripted) {
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0;; ++i) {
      bool last = i >= 60 || std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(12);
      loop::frame({.waitWhenIdle = false, .fixedStep = true, .draw = last});
      if (last || loop::quitting()) break;
    }
  } else {
    loop::frame({.waitWhenIdle = false, .fixedStep = false, .draw = true});
  }
  if (!s.drawn) {
    s.drawn = true;
    EM_ASM({
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  }
  if (loop::quitting()) end(loop::finish());
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void eng_page_hidden(int hidden) {
  State& s = st();
  if (s.phase != Phase::Running || bool(hidden) == s.paused) return;
  s.paused = hidden;
  scene::deliverPause(s.paused);
  // The page may be discarded while hidden: store what the pause saved.
  if (s.paused) datasync::flush({});
}

int run(int argc, char** argv, const AppInfo& info) {
  // main() returns once the frames are handed to the page; keep what they need.
  State& s = st();
  s.args.assign(argv, argv + argc);
  s.info = info;
  unlock_audio_on_first_gesture();
  leave_browser_keys_to_the_browser();
  datasync::open(kDataDir, [] { st().phase = Phase::Starting; });
  emscripten_set_main_loop(animationFrame, 0, false);
  return 0;
}

}  // namespace eng::app
