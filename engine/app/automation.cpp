/*
 * Runs a text script against the live game, a little per frame. loadText() cuts the script into
 * lines kept in one shared State; step() first works off what an earlier command left unfinished,
 * such as a release, a drag or a wait, then feeds lines to exec() until one needs a new frame.
 * exec() finds objects through resolve(), acts on them through input, SDL events or engine
 * services, and reports trouble through fail(). Included files and game commands grow the script
 * by inserting lines at the point of execution. Once no line and no wait remains, step() asks the
 * app to quit with the exit code.
 */
#include "engine/app/automation.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "engine/app/app.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "engine/platform/log.h"
#include "engine/platform/open_url.h"
#include "engine/platform/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

namespace eng::automation {
namespace {

// One script line with the place to blame if it fails. Lines that a game command generates carry
// the number and file of the line that produced them.
struct Line {
  std::string text;
  int number;
  int file = 0;  // index into State::files
};

// Everything that belongs to one script run, so reset() can drop it by assigning a fresh State. A
// default value here therefore also serves as the "nothing pending" value that step() tests for.
struct State {
  std::string name;
  std::vector<std::string> files;  // the script and the files it included
  std::vector<Line> lines;
  // Index of the next line to run. It has already moved past the current line while that line
  // executes, which makes it the insertion point for included and generated lines.
  size_t pc = 0;
  bool active = false;
  bool done = false;
  int exit = 0;
  // waits
  float untilTime = -1;
  // Zero means no frame wait, just as a negative untilTime means no timed wait.
  uint64_t untilFrame = 0;
  // a tap or drag in progress
  bool releasePending = false;
  // Zero stands for "no key held"; keyFromName() refuses SDLK_UNKNOWN, whose value is 0, so a real
  // key cannot be mistaken for it.
  int keyUpPending = 0;  // a key pressed by "key": released on the next step
  bool keyUpCtrl = false, keyUpShift = false;
  Vec2 releaseAt;
  std::string typeAfterRelease;
  bool typing = false;
  // Screen points still to visit, one per step(). The drag is in progress while dragIndex is below
  // the size, and the path is emptied at the end because the finish test in step() looks at it.
  std::vector<Vec2> dragPath;
  size_t dragIndex = 0;
  std::string screenshotDir = ".";
  std::vector<std::string> logs;  // messages since the previous expect log
  int logListener = 0;
  // Set together with currentFile by exec() before a command runs, so fail() can name the place
  // without being passed the line.
  int currentLine = 0;
  bool skipFailures = false;  // "on-failure skip": a failed command is logged and skipped
  int skipped = 0;
  int currentFile = 0;
  // wait-idle: until no finite tween and no timed routine runs
  bool idleWait = false;
  float idleDeadline = 0;
  int idleFrames = 0;
  // Counts the includes of the whole run, not the nesting depth; it does not go down when an
  // included file ends.
  int includes = 0;
  // wait-for: until an expectation holds (checked once per frame)
  bool waitFor = false;
  std::string waitForLine;  // the expectation, as an "expect ..." line
  float waitForDeadline = 0;
  float waitForSeconds = 0;
  // while an expectation is only probed, a mismatch is noted here instead of failing the run
  bool probing = false;
  std::string probeFailure;
} s;

// Game commands register from static initialisers, possibly before `s` exists.
std::map<std::string, CommandFn>& commands() {
  static std::map<std::string, CommandFn> c;
  return c;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Text after the first n words.
std::string restAfter(const std::string& text, int n) {
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < text.size() && std::isspace((unsigned char)text[i])) ++i;
    while (i < text.size() && !std::isspace((unsigned char)text[i])) ++i;
  }
  while (i < text.size() && std::isspace((unsigned char)text[i])) ++i;
  std::string r = text.substr(i);
  while (!r.empty() && std::isspace((unsigned char)r.back())) r.pop_back();
  return r;
}

// Reports a failed command in one of three ways, tested in this order. During a probe the message
// is just stored for wait-for; under "on-failure skip" it is counted and logged, and the exit code
// stays as it was; otherwise the run ends with exit code 1. Callers must still return by
// themselves, since control comes back here in all three cases.
void fail(const std::string& msg) {
  if (s.probing) {
    s.probeFailure = msg;
    return;
  }
  if (s.skipFailures) {
    ++s.skipped;
    log::warning("automation: skipped line " + std::to_string(s.currentLine) + ": " + msg);
    return;
  }
  const std::string& file = s.currentFile < int(s.files.size()) ? s.files[s.currentFile] : s.name;
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), s.currentLine, msg.c_str());
  log::error("automation: " + msg);
  s.exit = 1;
  s.done = true;
  app::requestQuit(1);
}

// One enabled Graphic that accepts raycasts is enough; other components on the object do not
// matter.
bool isTappable(GameObject* g) {
  for (auto& c : g->components())
    if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->isActiveAndEnabled() && gr->raycastTarget_) return true;
  return false;
}

// Returns the first match in traversal order, or null. The object must be active, have an enabled
// EventBindings that binds the handler, and be tappable itself, so a binding on an object without
// its own raycast graphic is passed over.
GameObject* findHandler(const std::string& spec) {
  // @Type.Method(arg) or @Method(arg)
  std::string body = spec.substr(1), arg;
  // Keeps "@Shop.Buy()" apart from "@Shop.Buy": the first asks for an empty argument, the second
  // passes a null pointer for the argument.
  bool hasArg = false;
  size_t open = body.find('(');
  if (open != std::string::npos && body.back() == ')') {
    // The 2 takes off both parentheses: in "Shop.Buy(3)" the opening one is at 8 and the length is
    // 11, so 11 - 8 - 2 = 1 character, "3", is the argument.
    arg = body.substr(open + 1, body.size() - open - 2);
    body = body.substr(0, open);
    hasArg = true;
  }
  GameObject* found = nullptr;
  for (auto* r : GameObject::roots())
    forEachInOrder(r, [&](GameObject* g) {
      // The traversal has no early exit, so once a match is found the remaining visits return at
      // once and the first match stands.
      if (found || !g->activeInHierarchy() || g->isDestroyed()) return;
      auto* eb = g->getComponent<EventBindings>();
      if (eb && eb->isActiveAndEnabled() && eb->bindsHandler(body, hasArg ? &arg : nullptr) && isTappable(g)) found = g;
    });
  return found;
}

// Accepts an object or a component and gives the object that owns it. Null goes in and comes out
// as null, which resolve() relies on for fields that are not references.
GameObject* objectOf(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
  return nullptr;
}

// Type.m_Field or Type.m_Field[index]
bool splitField(const std::string& a, std::string& type, std::string& field, int& index) {
  size_t dot = a.find('.');
  if (dot == std::string::npos || a.find('/') != std::string::npos) return false;
  type = a.substr(0, dot);
  field = a.substr(dot + 1);
  // An index of -1 tells the field accessors that the address had no brackets.
  index = -1;
  size_t br = field.find('[');
  if (br != std::string::npos && field.back() == ']') {
    // atoi stops at the closing bracket, so "m_Items[2]" is parsed from "2]" and yields 2.
    index = std::atoi(field.substr(br + 1).c_str());
    field = field.substr(0, br);
  }
  // A dot alone does not make a field address: the part before it must be a registered type.
  // Otherwise a scene object with a dot in its name could not be reached by resolve().
  return Registry::find(type) != nullptr;
}

// The allowance grows with the expected value b: 0.02 around 0, but 0.02 + 1 = 1.02 around 500.
// The order of the arguments matters for that reason.
bool near(float a, float b) { return std::fabs(a - b) <= 0.02f + 0.002f * std::fabs(b); }

// Compares lists of numbers within the tolerance of near(), with commas and spaces both
// separating. "10, 20" matches "10.01,20". If either side has a word that is not entirely a
// number, or the counts differ, the two texts must be equal.
bool numbersMatch(const std::string& expected, const std::string& actual) {
  auto ve = split(std::string(expected)), va = split(std::string(actual));
  auto nums = [](std::string t, std::vector<float>& out) {
    for (auto& ch : t) if (ch == ',') ch = ' ';
    std::istringstream in(t);
    float f;
    std::string w;
    while (in >> w) {
      char* end = nullptr;
      f = std::strtof(w.c_str(), &end);
      // Characters left over after the number, as in "12px", make the whole text non-numeric.
      if (!end || *end) return false;
      out.push_back(f);
    }
    return true;
  };
  std::vector<float> a, b;
  if (!nums(expected, a) || !nums(actual, b) || a.size() != b.size()) return expected == actual;
  for (size_t i = 0; i < a.size(); ++i)
    if (!near(b[i], a[i])) return false;
  return true;
}

std::string fmt(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", double(std::round(v * 1000) / 1000));
  return b;
}

// Writes a property as text for comparison. False means that the name is unknown or that the
// object lacks the component it needs, for example "alpha" without a Graphic; runExpect() reports
// both alike.
bool propertyOf(GameObject* g, const std::string& prop, std::string& out) {
  Graphic* gr = g->getComponent<Graphic>();
  if (prop == "active") { out = g->activeInHierarchy() ? "true" : "false"; return true; }
  if (prop == "activeSelf") { out = g->activeSelf() ? "true" : "false"; return true; }
  if (prop == "alpha") { if (!gr) return false; out = fmt(gr->color_.a); return true; }
  if (prop == "color") {
    if (!gr) return false;
    Color c = gr->color_;
    out = fmt(c.r) + "," + fmt(c.g) + "," + fmt(c.b) + "," + fmt(c.a);
    return true;
  }
  if (prop == "raycast") { if (!gr) return false; out = gr->raycastTarget_ ? "true" : "false"; return true; }
  if (prop == "text") {
    // An input field answers with its own content before any Text is considered; otherwise a label
    // on the same object or below it is used, so a button can be asked for its caption.
    if (auto* f = g->getComponent<InputField>()) { out = f->text(); return true; }
    Text* t = g->getComponent<Text>();
    if (!t) t = g->getComponentInChildren<Text>(true);
    if (!t) return false;
    out = t->text();
    return true;
  }
  if (prop == "sprite") {
    Image* im = g->getComponent<Image>();
    if (!im) return false;
    out = spritePath(im->overrideSprite());
    return true;
  }
  RectTransform* rt = g->rect();
  if (prop == "position") { Vec2 p = rt->anchoredPosition(); out = fmt(p.x) + "," + fmt(p.y); return true; }
  if (prop == "rotation") { out = fmt(rt->rotation()); return true; }
  if (prop == "size") { Vec2 p = rt->size(); out = fmt(p.x) + "," + fmt(p.y); return true; }
  if (prop == "siblingIndex") { out = std::to_string(g->siblingIndex()); return true; }
  return false;
}

const char* kProps[] = {"active", "activeSelf", "alpha", "color", "raycast", "text", "sprite", "position", "rotation", "size", "siblingIndex"};

// Returns whether one expectation holds and sends each mismatch through fail(), which is what lets
// probeWaitFor() reuse it. The words pref, log, url and event are taken first, then a field of a
// registered type, and the rest is read as an object address with a property. Both parameters must
// come from the same text: w gives the words, line the values that contain spaces.
bool runExpect(const std::string& line, const std::vector<std::string>& w) {
  if (w.size() < 2) { fail("expect needs an address and a value"); return false; }
  const std::string& what = w[1];
  if (what == "pref") {
    if (w.size() < 4) { fail("expect pref KEY VALUE"); return false; }
    auto& st = KeyValueStore::instance();
    // Preferences are compared as integers in text form, and a missing key reads as "absent", the
    // same word set-pref uses to delete one.
    std::string actual = st.hasKey(w[2]) ? std::to_string(st.getInt(w[2])) : "absent";
    if (actual != w[3]) { fail("expect pref " + w[2] + ": expected " + w[3] + ", got " + actual); return false; }
    return true;
  }
  if (what == "log") {
    std::string text = restAfter(line, 2);
    bool found = false;
    for (auto& m : s.logs) found = found || m.find(text) != std::string::npos;
    // Cleared on success and on failure, so one message cannot satisfy two expectations in a row.
    // Messages logged between two probes of a wait-for are still seen by the later probe.
    s.logs.clear();
    if (!found) { fail("expect log: expected a message containing \"" + text + "\", none was logged"); return false; }
    return true;
  }
  if (what == "url") {
    std::string url = restAfter(line, 2);
    bool found = false;
    // The whole address has to be equal, unlike a log text, which may match a part. The list is
    // left alone, so the same address can be expected again.
    for (auto& u : openedUrls()) found = found || u == url;
    if (!found) {
      std::string got;
      for (auto& u : openedUrls()) got += " " + u;
      fail("expect url: expected " + url + " to have been opened; opened:" + (got.empty() ? " none" : got));
      return false;
    }
    return true;
  }
  if (what == "event") {
    if (w.size() < 3) { fail("expect event NAME key=value"); return false; }
    // One single event must satisfy all the pairs; they are not collected across events. Values of
    // the event that the script does not name are ignored, so "expect event finish level=3"
    // accepts a finish event that also carries a score.
    for (auto& e : analytics::recent()) {
      if (e.name != w[2]) continue;
      bool all = true;
      for (size_t i = 3; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        std::string k = w[i].substr(0, eq), v = eq == std::string::npos ? "" : w[i].substr(eq + 1);
        auto it = e.values.find(k);
        std::string actual;
        if (it != e.values.end())
          std::visit([&](auto&& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::string>) actual = x;
            else if constexpr (std::is_same_v<X, bool>) actual = x ? "true" : "false";
            else actual = fmt(float(x));
          }, it->second);
        all = all && it != e.values.end() && actual == v;
      }
      if (all) return true;
    }
    fail("expect event: no event " + restAfter(line, 2) + " was sent");
    return false;
  }
  // A plain field: expect Type.m_Field VALUE (also when the field is a reference, its path).
  std::string type, field;
  int index;
  bool isProp = false;
  if (w.size() >= 3)
    for (auto* p : kProps) isProp = isProp || w[2] == p;
  // A property name in third place sends a field address on to resolve(), where the field is
  // followed to the object it refers to.
  if (!isProp && splitField(what, type, field, index)) {
    Component* c = Registry::firstOfType(type, true);
    if (!c) { fail("expect " + what + ": no " + type + " exists"); return false; }
    const FieldInfo* f = c->typeInfo()->field(field);
    if (!f) { fail("expect " + what + ": " + type + " has no field " + field); return false; }
    std::string expected = restAfter(line, 2);
    std::string actual = f->text(c, index);
    if (actual != expected && !numbersMatch(expected, actual)) {
      fail("expect " + what + ": expected " + expected + ", got " + actual);
      return false;
    }
    return true;
  }
  // Text is the one property that may come without a value: "expect Panel/Label text" demands that
  // the text is empty.
  if (w.size() < 4 && !(w.size() == 3 && w[2] == "text")) { fail("expect PATH PROPERTY VALUE"); return false; }
  std::string err;
  GameObject* g = resolve(what, &err);
  std::string prop = w[2];
  std::string expected = restAfter(line, 3);
  if (!g) {
    if (prop == "active" && expected == "false") return true;  // an absent object is not active
    fail("expect " + what + ": " + err);
    return false;
  }
  std::string actual;
  if (!propertyOf(g, prop, actual)) { fail("expect " + what + ": unknown property '" + prop + "' for this object"); return false; }
  // Words and flags must match exactly, otherwise a label "007" would pass for "7". The remaining
  // properties are numeric and get the tolerance.
  bool ok = (prop == "text" || prop == "sprite" || prop == "active" || prop == "raycast" || prop == "activeSelf") ? actual == expected
                                                                                                            : numbersMatch(expected, actual);
  if (!ok) { fail("expect " + what + " " + prop + ": expected " + expected + ", got " + actual); return false; }
  return true;
}

// Strips leading ctrl+ and shift+ in either order and in any letter case, then asks SDL for the
// key. On false, code is left unset.
bool keyFromName(const std::string& spec, int& code, bool& ctrl, bool& shift) {
  ctrl = shift = false;
  std::string rest = spec;
  for (;;) {
    size_t plus = rest.find('+');
    // A plus sign in first place is the key itself: "ctrl++" loses "ctrl+" and leaves "+", which
    // must not be split again.
    if (plus == std::string::npos || plus == 0) break;
    std::string mod = rest.substr(0, plus);
    for (auto& ch : mod) ch = char(std::tolower((unsigned char)ch));
    if (mod == "ctrl") ctrl = true;
    else if (mod == "shift") shift = true;
    else break;
    rest = rest.substr(plus + 1);
  }
  SDL_Keycode k = SDL_GetKeyFromName(rest.c_str());
  if (k == SDLK_UNKNOWN) return false;
  code = int(k);
  return true;
}

// A script file's text; a missing file, a folder or anything not a regular file is an error.
bool readScript(const std::string& file, std::string& text, std::string& error) {
  std::error_code ec;
  auto st = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(st)) { error = "cannot read script " + file + ": no such file"; return false; }
  // On some systems a folder opens for reading without an error and gives no text. It would then
  // load as an empty script and end with success.
  if (std::filesystem::is_directory(st)) { error = "cannot read script " + file + ": it is a folder, not a script file"; return false; }
  if (!std::filesystem::is_regular_file(st)) { error = "cannot read script " + file + ": not a regular file"; return false; }
  std::ifstream in(file, std::ios::binary);
  if (!in) { error = "cannot read script " + file; return false; }
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// Lives outside State, so reset() does not drop a request. step() will not end the script by
// itself while this is set.
std::string pendingShot;

// Queues a synthetic key event. The modifiers travel in keysym.mod alone: no Ctrl or Shift key
// event is sent, and SDL's own keyboard state does not change.
void pushKey(int code, bool down, bool ctrl, bool shift) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = SDL_Keycode(code);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(SDL_Keycode(code));
  e.key.keysym.mod = Uint16((ctrl ? KMOD_LCTRL : 0) | (shift ? KMOD_LSHIFT : 0));
  SDL_PushEvent(&e);
}

// Reference coordinates (origin top-left, y down, as art is measured) to screen.
Vec2 referenceToScreen(float x, float y) {
  Vec2 ref = view::referenceSize();
  // World coordinates have their origin at the centre with y up. With a reference size of 1000 by
  // 600, the point (100, 50) becomes (100 - 500, 300 - 50) = (-400, 250).
  return view::camera().worldToScreen({x - ref.x / 2, ref.y / 2 - y});
}

// Press at a, move to a + (dx, dy) reference units (y up) over secs, release.
void startDrag(Vec2 a, float dx, float dy, float secs) {
  // The duration is turned into a number of steps at 60 per second, held between 2 and 600: 0.3
  // seconds gives 18 moves, 20 seconds gives 600. As step() makes one move per call, the real
  // duration follows the frame rate.
  int steps = std::max(2, std::min(int(secs * 60), 600));
  Vec2 b = a + Vec2{dx, dy} * view::camera().scale;
  s.dragPath.clear();
  // Starts at 1 because the press below already happens at a; the last point is the target b.
  for (int i = 1; i <= steps; ++i) s.dragPath.push_back(lerp(a, b, float(i) / steps));
  s.dragIndex = 0;
  input::pointerDown(a);
}

// Every active tappable element, in draw order.
std::vector<GameObject*> tappables() {
  std::vector<GameObject*> out;
  for (auto* r : GameObject::roots())
    forEachInOrder(r, [&](GameObject* g) {
      if (g->activeInHierarchy() && !g->isDestroyed() && isTappable(g)) out.push_back(g);
    });
  return out;
}

// Whether the expectation of a wait-for holds now (a mismatch is remembered, not failed).
bool probeWaitFor() {
  s.probing = true;
  s.probeFailure.clear();
  bool ok = runExpect(s.waitForLine, split(s.waitForLine)) && s.probeFailure.empty();
  s.probing = false;
  return ok;
}

// Reference coordinates (origin top-left, y down) of a screen point: what tap-at takes.
Vec2 screenToReference(Vec2 p) {
  Vec2 ref = view::referenceSize();
  Vec2 w = view::camera().screenToWorld(p);
  return {w.x + ref.x / 2, ref.y / 2 - w.y};
}

// Runs one command; returns true when the next command may follow in the same frame.
bool exec(const Line& L) {
  s.currentLine = L.number;
  s.currentFile = L.file;
  auto w = split(L.text);
  if (w.empty() || w[0][0] == '#') return true;
  const std::string& cmd = w[0];
  std::string err;
  // The count n includes the command word itself, so "tap PATH" needs 2.
  auto need = [&](size_t n, const char* usage) {
    if (w.size() < n) { fail(std::string("usage: ") + usage); return false; }
    return true;
  };
  if (cmd == "tap" || cmd == "type") {
    if (!need(2, cmd == "tap" ? "tap PATH" : "type PATH TEXT")) return false;
    GameObject* g = resolve(w[1], &err);
    if (!g) { fail(cmd + " " + w[1] + ": " + err); return false; }
    if (!g->activeInHierarchy()) { fail(cmd + " " + w[1] + ": the element is not active"); return false; }
    Vec2 p = screenCenter(g);
    auto hits = raycastAll(p);
    GameObject* top = hits.empty() ? nullptr : hits.front()->gameObject();
    // The hit may be the element, something inside it, or something around it. A tap on a caption
    // is fine when the button that contains it takes the hit, while an unrelated panel on top
    // makes the command fail.
    if (!top || !(top == g || top->isChildOf(g) || g->isChildOf(top))) {
      fail(cmd + " " + w[1] + ": the element is covered by " + (top ? top->path() : std::string("nothing tappable")));
      return false;
    }
    input::pointerDown(p);
    // The press goes out now and the release in the next step(), so the game sees them in
    // different frames.
    s.releasePending = true;
    s.releaseAt = p;
    // The tap gives the field focus first; step() sends the text right after the release. The
    // separate flag is needed because the text itself may be empty.
    if (cmd == "type") { s.typeAfterRelease = restAfter(L.text, 2); s.typing = true; }
    return false;
  }
  if (cmd == "tap-at") {
    if (!need(3, "tap-at X Y")) return false;
    Vec2 p = referenceToScreen(std::strtof(w[1].c_str(), nullptr), std::strtof(w[2].c_str(), nullptr));
    input::pointerDown(p);
    s.releasePending = true;
    s.releaseAt = p;
    return false;
  }
  if (cmd == "press") {
    if (!need(2, "press PATH")) return false;
    GameObject* g = resolve(w[1], &err);
    if (!g) { fail("press " + w[1] + ": " + err); return false; }
    // Unlike tap, this does not check what covers the element, and the pointer stays down until a
    // release command.
    input::pointerDown(screenCenter(g));
    return false;
  }
  if (cmd == "press-at") {
    if (!need(3, "press-at X Y")) return false;
    input::pointerDown(referenceToScreen(std::strtof(w[1].c_str(), nullptr), std::strtof(w[2].c_str(), nullptr)));
    return false;
  }
  if (cmd == "release") {
    input::pointerUp(input::pointerPosition());
    return false;
  }
  if (cmd == "drag") {
    if (!need(4, "drag PATH DX DY [SECONDS]")) return false;
    GameObject* g = resolve(w[1], &err);
    if (!g) { fail("drag " + w[1] + ": " + err); return false; }
    float dx = std::strtof(w[2].c_str(), nullptr), dy = std::strtof(w[3].c_str(), nullptr);
    float secs = w.size() > 4 ? std::strtof(w[4].c_str(), nullptr) : 0.3f;
    startDrag(screenCenter(g), dx, dy, secs);
    return false;
  }
  if (cmd == "drag-at") {
    if (!need(5, "drag-at X Y DX DY [SECONDS]")) return false;
    Vec2 a = referenceToScreen(std::strtof(w[1].c_str(), nullptr), std::strtof(w[2].c_str(), nullptr));
    startDrag(a, std::strtof(w[3].c_str(), nullptr), std::strtof(w[4].c_str(), nullptr), w.size() > 5 ? std::strtof(w[5].c_str(), nullptr) : 0.3f);
    return false;
  }
  if (cmd == "tap-any") {
    // The N-th active tappable element (modulo their count), tapped at its centre
    // through hit testing like any tap: whatever lies on top there gets it.
    if (!need(2, "tap-any N")) return false;
    auto all = tappables();
    if (all.empty()) { fail("tap-any: nothing is tappable"); return false; }
    unsigned long n = std::strtoul(w[1].c_str(), nullptr, 10);
    // N wraps around, so any number is valid: with 3 elements, 7 picks index 7 % 3 = 1, the second
    // in draw order.
    Vec2 p = screenCenter(all[n % all.size()]);
    input::pointerDown(p);
    s.releasePending = true;
    s.releaseAt = p;
    return false;
  }
  if (cmd == "on-failure") {
    if (!need(2, "on-failure skip|stop")) return false;
    if (w[1] != "skip" && w[1] != "stop") { fail("on-failure: expected skip or stop, got '" + w[1] + "'"); return false; }
    s.skipFailures = w[1] == "skip";
    return true;
  }
  if (cmd == "key" || cmd == "key-down" || cmd == "key-up") {
    // Real key events through SDL's queue, seen by the next frame as a keyboard's would be.
    if (!need(2, (cmd + " NAME").c_str())) return false;
    int code;
    bool ctrl, shift;
    if (!keyFromName(w[1], code, ctrl, shift)) { fail(cmd + ": unknown key '" + w[1] + "'"); return false; }
    pushKey(code, cmd != "key-up", ctrl, shift);
    // Only "key" schedules its own release. After "key-down" the key stays down until the script
    // sends "key-up".
    if (cmd == "key") {
      s.keyUpPending = code;
      s.keyUpCtrl = ctrl;
      s.keyUpShift = shift;
    }
    return false;
  }
  if (cmd == "wait") {
    if (!need(2, "wait SECONDS")) return false;
    s.untilTime = time::now() + std::strtof(w[1].c_str(), nullptr);
    return false;
  }
  if (cmd == "wait-idle") {
    float timeout = w.size() > 1 ? std::strtof(w[1].c_str(), nullptr) : 10.0f;
    s.idleWait = true;
    s.idleDeadline = time::now() + timeout;
    s.idleFrames = 0;
    return false;
  }
  if (cmd == "wait-for") {
    // wait-for SECONDS EXPECTATION: the arguments of an expect line, checked every frame
    // until it holds; fails with the last mismatch when SECONDS of game time pass first.
    if (!need(3, "wait-for SECONDS EXPECTATION")) return false;
    s.waitForSeconds = std::strtof(w[1].c_str(), nullptr);
    // Rebuilt as a full expect line because runExpect() counts its words from there: "wait-for 5
    // Panel/Label text Ready" becomes "expect Panel/Label text Ready".
    s.waitForLine = "expect " + restAfter(L.text, 2);
    s.waitForDeadline = time::now() + s.waitForSeconds;
    s.waitFor = true;
    return false;
  }
  if (cmd == "where") {
    // Logs where an element's centre is, in the reference coordinates tap-at takes.
    if (!need(2, "where PATH")) return false;
    GameObject* g = resolve(w[1], &err);
    if (!g) { fail("where " + w[1] + ": " + err); return false; }
    Vec2 screen = screenCenter(g);
    Vec2 ref = screenToReference(screen);
    char buf[160];
    std::snprintf(buf, sizeof buf, "where %s: reference %.1f %.1f", w[1].c_str(), ref.x, ref.y);
    log::info(buf);
    return true;
  }
  if (cmd == "include") {
    if (!need(2, "include FILE")) return false;
    // Stops a file that includes itself from growing the script without end. The 257th include of
    // a run fails, however flat the nesting is.
    if (++s.includes > 256) { fail("include: too many includes (a file including itself?)"); return false; }
    std::string path = restAfter(L.text, 1);
    if (path.empty() || path[0] != '/') {
      // A relative path starts from the folder of the including file: "lib/login.txt" included by
      // "tests/main.txt" is read from "tests/lib/login.txt". This reference points into s.files,
      // so it must not be used after the push_back below.
      const std::string& from = L.file < int(s.files.size()) ? s.files[L.file] : s.name;
      size_t slash = from.find_last_of('/');
      if (slash != std::string::npos) path = from.substr(0, slash + 1) + path;
    }
    std::string body, why;
    if (!readScript(path, body, why)) { fail("include: " + why); return false; }
    std::istringstream in(body);
    // Taken before the push, when the size is still the index the new file is about to get.
    int index = int(s.files.size());
    s.files.push_back(path);
    std::vector<Line> ins;
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
      ++n;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      ins.push_back({text, n, index});
    }
    // Inserted in front of the lines not yet run, so the included commands finish before the
    // including file continues.
    s.lines.insert(s.lines.begin() + long(s.pc), ins.begin(), ins.end());
    return true;
  }
  if (cmd == "frames") {
    if (!need(2, "frames N")) return false;
    // Issued at frame 100, "frames 2" sets 102: the step at 101 does nothing and the one at 102
    // goes on. Negative numbers count as 0.
    s.untilFrame = time::frameCount() + uint64_t(std::max(0, std::atoi(w[1].c_str())));
    return false;
  }
  if (cmd == "screenshot") {
    if (!need(2, "screenshot FILE.png")) return false;
    // A path of its own (absolute) is kept; a relative one goes under --screenshot-dir.
    pendingShot = std::filesystem::path(w[1]).is_absolute() ? w[1] : s.screenshotDir + "/" + w[1];
    // Ends the frame so that it is drawn as it stands, before a later command can change the
    // scene.
    return false;
  }
  if (cmd == "set-pref") {
    // Writes the store as the game would (the file too). The game reads most
    // values once at start-up: before the first frame, or followed by restart.
    if (!need(3, "set-pref KEY VALUE|absent")) return false;
    auto& store = KeyValueStore::instance();
    if (w[2] == "absent") {
      store.deleteKey(w[1]);
      return true;
    }
    char* end = nullptr;
    long v = std::strtol(w[2].c_str(), &end, 10);
    // Rejects a text without digits, one with something after them such as "12x", and values that
    // would not fit the store's int.
    if (end == w[2].c_str() || *end || v < INT32_MIN || v > INT32_MAX) {
      fail("set-pref " + w[1] + ": '" + w[2] + "' is not a 32-bit integer");
      return false;
    }
    store.setInt(w[1], int(v));
    return true;
  }
  if (cmd == "restart") {
    // The scene goes and comes back from the saved data before the next
    // frame; the script goes on with the new scene.
    app::requestRestart();
    return false;
  }
  if (cmd == "kill") {
    // Ends the process at once, as a phone's system ends an app it has put in
    // the background: no quit callback, no save, nothing flushed.
    std::raise(SIGKILL);
    return false;
  }
  if (cmd == "quit") {
    s.done = true;
    // The exit code is 0 here unless fail() has set it; failures that were skipped do not change
    // it.
    app::requestQuit(s.exit);
    return false;
  }
  if (cmd == "expect") return runExpect(L.text, w);
  if (cmd == "ad") {
    if (!need(2, "ad finish|skip|fail")) return false;
    if (!ads::videoPlaying()) { fail("ad " + w[1] + ": no video is playing"); return false; }
    if (w[1] == "finish") ads::finishVideo();
    else if (w[1] == "skip") ads::skipVideo();
    else if (w[1] == "fail") ads::failVideo();
    else { fail("ad: unknown action '" + w[1] + "'"); return false; }
    return false;
  }
  if (cmd == "log") {
    log::info("automation: " + restAfter(L.text, 1));
    return true;
  }
  if (cmd == "url-opener") {
    // Scripts record addresses instead of opening them; this says what the system answers.
    if (!need(2, "url-opener ok|fail")) return false;
    if (w[1] != "ok" && w[1] != "fail") {
      fail("url-opener: ok or fail, not '" + w[1] + "'");
      return false;
    }
    setRecordedUrlsOpen(w[1] == "ok");
    return true;
  }
  // Looked up last, so a registered command cannot replace a built-in one of the same name.
  auto it = commands().find(cmd);
  if (it != commands().end()) {
    std::vector<std::string> next;
    if (!it->second(w, restAfter(L.text, 1), next, err)) { fail(cmd + ": " + err); return false; }
    std::vector<Line> ins;
    // Generated lines keep the origin of the command, so a failure in one of them points to a line
    // the script's author can find.
    for (auto& n : next) ins.push_back({n, L.number, L.file});
    // They run before the rest of the script and may expand again: "nav next 2" with the pad
    // becomes two "pad rb" lines, and each turns into waits and a release before the next starts.
    s.lines.insert(s.lines.begin() + long(s.pc), ins.begin(), ins.end());
    return true;
  }
  fail("unknown command '" + cmd + "'");
  return false;
}

}  // namespace

// Tries the address forms in a fixed order: handler, field, scene path, type name. The first two
// are final, so a bad field of a known type gives an error and is not looked up as a path. On null
// the reason is in error, if the caller passed one.
GameObject* resolve(const std::string& a, std::string* error) {
  auto setErr = [&](const std::string& e) { if (error) *error = e; };
  if (a.empty()) { setErr("empty address"); return nullptr; }
  if (a[0] == '@') {
    GameObject* g = findHandler(a);
    if (!g) setErr("no active tappable element is bound to " + a.substr(1));
    return g;
  }
  std::string type, field;
  int index;
  if (splitField(a, type, field, index)) {
    Component* c = Registry::firstOfType(type, true);
    if (!c) { setErr("no " + type + " exists"); return nullptr; }
    const FieldInfo* f = c->typeInfo()->field(field);
    if (!f) { setErr(type + " has no field " + field); return nullptr; }
    // A field without a ref accessor is not a reference; it gives null here and ends in the error
    // below.
    GameObject* g = objectOf(f->ref ? f->ref(c, index) : nullptr);
    if (!g) setErr(a + " is not a reference to an object");
    return g;
  }
  if (GameObject* g = GameObject::findInScene(a)) return g;
  if (Registry::find(a)) {
    if (Component* c = Registry::firstOfType(a, false)) return c->gameObject();
    if (Component* c = Registry::firstOfType(a, true)) return c->gameObject();
    setErr("no " + a + " exists");
    return nullptr;
  }
  setErr("no object or type named '" + a + "'");
  return nullptr;
}

Vec2 screenCenter(GameObject* g) {
  Vec2 c[4];
  g->rect()->worldCorners(c);
  // Takes corners 0 and 2 as diagonally opposite, so their midpoint is the centre for a rotated
  // rectangle too.
  Vec2 mid = (c[0] + c[2]) * 0.5f;
  return view::camera().worldToScreen(mid);
}

// Registering a name again replaces the earlier function, so loadText() can repeat its
// registrations for each script.
void registerCommand(const std::string& name, CommandFn fn) { commands()[name] = std::move(fn); }

bool loadText(const std::string& text, const std::string& name) {
  registerPadCommand();
  // reset() wipes the whole State, including the folder that was set before loading, so it is
  // carried across by hand.
  std::string dir = s.screenshotDir;
  reset();
  s.screenshotDir = dir;
  s.name = name;
  // The main script has index 0 in this list, which is the file index given to its lines below.
  s.files = {name};
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    s.lines.push_back({line, n, 0});
  }
  s.active = true;
  // Must come after reset(), which would remove the listener again. The id is kept in State for
  // the next reset().
  s.logListener = log::addListener([](const std::string& m, const std::string&, LogType) { s.logs.push_back(m); });
  return true;
}

bool load(const std::string& file, std::string& error) {
  std::string text;
  // The file is read before anything is reset, so an unreadable script leaves a running one
  // untouched.
  if (!readScript(file, text, error)) return false;
  return loadText(text, file);
}

bool active() { return s.active; }
bool finished() { return s.done; }
int exitCode() { return s.exit; }
void setScreenshotDir(const std::string& dir) { s.screenshotDir = dir; }

std::string takeScreenshotRequest() {
  std::string p = std::move(pendingShot);
  pendingShot.clear();
  return p;
}

// Pending work is handled in a fixed order, and input still in progress uses up the whole call.
// Expired waits fall through instead, so the next command can run in the same frame the wait ends.
void step() {
  if (!s.active || s.done) return;
  if (s.keyUpPending) {
    pushKey(s.keyUpPending, false, s.keyUpCtrl, s.keyUpShift);
    s.keyUpPending = 0;
    return;
  }
  if (s.releasePending) {
    input::pointerUp(s.releaseAt);
    s.releasePending = false;
    if (s.typing) {
      input::textInput(s.typeAfterRelease);
      s.typing = false;
    }
    return;
  }
  if (s.dragIndex < s.dragPath.size()) {
    input::pointerMove(s.dragPath[s.dragIndex++]);
    if (s.dragIndex == s.dragPath.size()) {
      // The last move and the release share one step. Clearing the path afterwards is what marks
      // the drag as finished.
      input::pointerUp(s.dragPath.back());
      s.dragPath.clear();
      s.dragIndex = 0;
    }
    return;
  }
  if (s.untilTime >= 0) {
    // The small slack absorbs float rounding in the clock; without it a wait could last one frame
    // longer than asked.
    if (time::now() + 1e-4f < s.untilTime) return;
    s.untilTime = -1;
  }
  if (s.untilFrame) {
    if (time::frameCount() < s.untilFrame) return;
    s.untilFrame = 0;
  }
  if (s.idleWait) {
    // Idle on two checks in a row: a completion may start the next step a frame later.
    bool idle = tween::finitePlayingCount() == 0 && routines::timedCount() == 0;
    // One busy check starts the count again, so the earliest end is the second step() after
    // wait-idle.
    s.idleFrames = idle ? s.idleFrames + 1 : 0;
    if (s.idleFrames < 2) {
      if (time::now() > s.idleDeadline) {
        fail("wait-idle: still busy after the timeout (" + std::to_string(tween::finitePlayingCount()) + " tween(s), " +
             std::to_string(routines::timedCount()) + " routine(s) running)");
        s.idleWait = false;  // with on-failure skip the script goes on
      }
      return;
    }
    s.idleWait = false;
  }
  if (s.waitFor) {
    if (!probeWaitFor()) {
      // The deadline counts only after a failed probe, so an expectation that comes true in the
      // very frame of the deadline still passes.
      if (time::now() > s.waitForDeadline) {
        s.waitFor = false;
        fail("wait-for: still not after " + std::to_string(int(s.waitForSeconds)) + " s: " + s.probeFailure);
      }
      return;
    }
    s.waitFor = false;
  }
  while (s.pc < s.lines.size() && !s.done) {
    // A copy, not a reference: include and game commands insert into s.lines while exec() runs,
    // which can move the whole array.
    const Line L = s.lines[s.pc++];
    if (!exec(L)) break;
  }
  // The last line may have started something, so the run ends only when nothing is left over:
  // after a final tap, the release still has to go out. A new kind of wait needs its own term
  // here, or the script would quit in the middle of it.
  if (s.pc >= s.lines.size() && !s.done && !s.releasePending && !s.keyUpPending && s.dragPath.empty() && s.untilTime < 0 && !s.untilFrame &&
      !s.idleWait && !s.waitFor && pendingShot.empty()) {
    if (s.skipFailures) log::info("automation: " + std::to_string(s.skipped) + " failed command(s) were skipped");
    s.done = true;
    app::requestQuit(s.exit);
  }
}

float quietFor() {
  if (!s.active || s.done) return std::numeric_limits<float>::infinity();
  // With the wait set to end at 15 and the clock at 12 this gives 3; once the time has passed it
  // gives 0, not a negative number. Other waits return 0 because they are checked frame by frame.
  if (s.untilTime >= 0 && !s.releasePending && s.dragIndex >= s.dragPath.size()) return std::max(s.untilTime - time::now(), 0.0f);
  return 0;
}

void reset() {
  // Must happen before the assignment, which erases the id. Registered commands live outside State
  // and survive.
  if (s.logListener) log::removeListener(s.logListener);
  s = State{};
}

}  // namespace eng::automation
