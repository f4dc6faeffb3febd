// The program in a web page. The page's animation frames drive the frames (a hidden
// page gets none, so the game rests; one that comes before the next step is due passes).
// The data folder is kept in IndexedDB; the page's life (hidden, frozen, shown again)
// reaches the game as pause and resume; sound starts with the first tap; typing goes
// through a text field of the page.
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

#include <SDL.h>

#include "engine/app/frame.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/platform/data_sync.h"
#include "engine/ui/input_field.h"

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
  bool typing = false;  // a field of the game has the keyboard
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

// Typing goes through a text field of the page's own, focused while one of the game's
// fields is: a phone shows its keyboard only for a field of the page, and the page's
// field hears what any keyboard types (IME and autocorrect included). It always holds
// two spaces, so a deleted character shows as a shorter value even in an empty field;
// what changed is handed to the game and the two spaces are put back. Keys typed into
// it are its own, not SDL's.
EM_JS(void, install_text_entry, (), {
  var keep = '  ';
  var el = document.createElement('input');
  el.type = 'text';
  el.id = 'escape-text-entry';
  el.setAttribute('autocomplete', 'off');
  el.setAttribute('autocapitalize', 'off');
  el.setAttribute('autocorrect', 'off');
  el.setAttribute('spellcheck', 'false');
  el.setAttribute('aria-hidden', 'true');
  el.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                     'font-size:16px;pointer-events:none;';
  el.value = keep;
  document.body.appendChild(el);
  function reset() {
    el.value = keep;
    el.setSelectionRange(keep.length, keep.length);
  }
  function changed() {
    var v = el.value, same = 0;
    while (same < v.length && same < keep.length && v[same] === keep[same]) same++;
    var typed = v.slice(same);
    var size = lengthBytesUTF8(typed) + 1, text = _malloc(size);
    stringToUTF8(typed, text, size);
    _eng_page_typed(keep.length - same, text);
    _free(text);
    reset();
  }
  el.addEventListener('input', function(e) { if (!e.isComposing) changed(); });
  el.addEventListener('compositionend', changed);
  ['keydown', 'keypress', 'keyup'].forEach(function(type) {
    el.addEventListener(type, function(e) {
      e.stopPropagation();
      if (type === 'keydown' && (e.key === 'Enter' || e.key === 'Escape')) {
        e.preventDefault();
        _eng_page_key_done();
      }
    });
  });
  // The keyboard opens where the browser lets a page open it: with the VirtualKeyboard API
  // in the moments after the tap that focused the game's field, else on focus within a
  // tap, which the canvas gives again to a player who tapped the keyboard away.
  var on = false;
  if ('virtualKeyboard' in navigator) el.setAttribute('virtualkeyboardpolicy', 'manual');
  function focus() {
    if (document.activeElement !== el) { reset(); el.focus({preventScroll: true}); }
    if (navigator.virtualKeyboard) navigator.virtualKeyboard.show();
  }
  ['touchend', 'pointerup'].forEach(function(type) {
    Module.canvas.addEventListener(type, function() { if (on) focus(); });
  });
  Module.escapeTextEntry = function(typing) {
    on = typing;
    if (on) focus();
    else if (document.activeElement === el) el.blur();
  };
});

EM_JS(void, set_text_entry, (int on), { if (Module.escapeTextEntry) Module.escapeTextEntry(!!on); });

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
  install_text_entry();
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
      loop::frame({.paced = false, .fixedStep = true, .draw = last});
      if (last || loop::quitting()) break;
    }
  } else {
    // An animation frame before the next step is due passes, unless the player acted.
    if (!loop::due() && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    loop::frame({.paced = false, .fixedStep = false, .draw = true});
  }
  bool typing = InputField::focusedField() != nullptr;
  if (typing != s.typing) {
    s.typing = typing;
    set_text_entry(typing);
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

extern "C" EMSCRIPTEN_KEEPALIVE void eng_page_typed(int deleted, const char* text) {
  for (int i = 0; i < deleted; ++i) input::key(SDLK_BACKSPACE, false, false);
  if (text && *text) input::textInput(text);
}

extern "C" EMSCRIPTEN_KEEPALIVE void eng_page_key_done() { input::key(SDLK_RETURN, false, false); }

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
