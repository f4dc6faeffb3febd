#include "engine/input/input.h"

#include <SDL.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/navigation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace eng::input {
namespace {
struct State {
  bool held = false;
  bool downThisFrame = false;
  bool deviceDownThisFrame = false;
  PointerOrigin origin = PointerOrigin::Device;
  Vec2 pos, pressPos, last;
  Weak<GameObject> press;   // receives up (and click when released on it)
  Weak<GameObject> drag;    // the drag handler found at press time
  bool dragging = false;
  bool eligibleForClick = false;
  float threshold = 10;
  bool blocked = false;
  std::vector<std::pair<int, KeyListener>> keys;
  int nextKey = 1;
} s;

// The object, from the hit one upwards, that handles any of the mask.
GameObject* handlerFor(GameObject* g, unsigned mask) {
  for (; g; g = g->parent()) {
    if (g->isDestroyed()) return nullptr;
    for (auto& c : g->components())
      if (c->isActiveAndEnabled() && (c->pointerHandlers() & mask)) return g;
  }
  return nullptr;
}

using Fn = void (Component::*)(const PointerEvent&);
// Works on a weak snapshot of the components, since a handler may add, remove or destroy them or
// the object itself. Each one is checked again just before its call.
void send(GameObject* g, unsigned flag, Fn fn, const PointerEvent& e) {
  if (!g) return;
  Weak<GameObject> keep(g);
  std::vector<Weak<Component>> comps;
  for (auto& c : g->components()) comps.push_back(c.get());
  for (auto& w : comps) {
    Component* c = w.get();
    if (!c || !keep.get() || !c->isActiveAndEnabled() || !(c->pointerHandlers() & flag)) continue;
    (c->*fn)(e);
  }
}

GameObject* topHit(Vec2 screen) {
  auto hits = raycastAll(screen);
  return hits.empty() ? nullptr : hits.front()->gameObject();
}

PointerEvent ev(Vec2 delta = {}) { return {s.pos, s.pressPos, delta, 0}; }
}  // namespace

void pointerDown(Vec2 screen, PointerOrigin origin) {
  s.held = true;
  s.downThisFrame = true;
  s.origin = origin;
  if (origin == PointerOrigin::Device) s.deviceDownThisFrame = true;
  s.pos = s.pressPos = s.last = screen;
  s.dragging = false;
  if (s.blocked) { s.press.reset(); s.drag.reset(); return; }
  GameObject* hit = topHit(screen);
  // A tap anywhere else takes the keyboard focus away from an input field. The
  // navigation layer presses for the keyboard, which leaves a field when the focus moves.
  if (InputField* f = InputField::focusedField(); f && origin == PointerOrigin::Device)
    if (!f->keepsFocusOn(hit)) f->blur();
  GameObject* down = handlerFor(hit, kHandlesDown);
  GameObject* click = handlerFor(hit, kHandlesClick);
  s.press = down ? down : click;
  s.eligibleForClick = true;
  s.drag = handlerFor(hit, kHandlesBeginDrag | kHandlesDrag | kHandlesEndDrag);
  if (down) send(down, kHandlesDown, &Component::onPointerDown, ev());
}

void pointerMove(Vec2 screen, PointerOrigin origin) {
  if (!s.held) s.origin = origin;
  // One pointer, one owner: a mouse moved while a key holds a press does not take it over.
  else if (s.origin != origin) return;
  Vec2 delta = screen - s.last;
  s.pos = screen;
  s.last = screen;
  if (!s.held) return;
  GameObject* drag = s.drag.get();
  if (!drag) return;
  if (!s.dragging) {
    if ((screen - s.pressPos).length() < s.threshold) return;
    s.dragging = true;
    send(drag, kHandlesBeginDrag, &Component::onBeginDrag, ev());
    // A drag taken by another object cancels the press on this one.
    GameObject* press = s.press.get();
    if (press && press != drag) {
      send(press, kHandlesUp, &Component::onPointerUp, ev());
      s.press.reset();
      s.eligibleForClick = false;
    }
    delta = screen - s.pressPos;
  }
  if ((drag = s.drag.get())) send(drag, kHandlesDrag, &Component::onDrag, ev(delta));
}

void pointerUp(Vec2 screen, PointerOrigin origin) {
  if (!s.held) return;
  if (screen.x != s.pos.x || screen.y != s.pos.y) pointerMove(screen, origin);
  s.held = false;
  s.pos = screen;
  GameObject* press = s.press.get();
  if (press) {
    send(press, kHandlesUp, &Component::onPointerUp, ev());
    GameObject* hit = s.blocked ? nullptr : topHit(screen);
    GameObject* click = handlerFor(hit, kHandlesClick);
    if (s.eligibleForClick && click && click == s.press.get()) send(click, kHandlesClick, &Component::onPointerClick, ev());
  }
  if (s.dragging)
    if (GameObject* d = s.drag.get()) send(d, kHandlesEndDrag, &Component::onEndDrag, ev());
  s.dragging = false;
  s.press.reset();
  s.drag.reset();
}

void tapAt(Vec2 screen, PointerOrigin origin) {
  if (s.held) return;  // one pointer: a press in progress is not interrupted
  pointerDown(screen, origin);
  pointerUp(screen, origin);
}

bool pointerWentDownThisFrame() { return s.downThisFrame; }
bool devicePressedThisFrame() { return s.deviceDownThisFrame; }
PointerOrigin pointerOrigin() { return s.origin; }
bool pointerHeld() { return s.held; }
Vec2 pointerPosition() { return s.pos; }
void beginFrame() {
  s.downThisFrame = false;
  s.deviceDownThisFrame = false;
}

void textInput(const std::string& utf8) {
  if (InputField* f = InputField::focusedField()) f->insertText(utf8);
}

namespace {
// Enter in a field: a tap on its submit element, at its centre through hit
// testing like any tap, or, without one, the end of typing.
void submit(InputField* f) {
  GameObject* target = f->submit_;
  if (!target || !target->activeInHierarchy() || target->isDestroyed()) {
    f->blur();
    return;
  }
  Vec2 c[4];
  target->rect()->worldCorners(c);
  tapAt(view::camera().worldToScreen((c[0] + c[2]) * 0.5f), PointerOrigin::Navigation);
}
}  // namespace

void key(int code, bool ctrl, bool shift, bool repeat, bool alt) {
  if (InputField* f = InputField::focusedField()) {
    if (code == SDLK_BACKSPACE) { f->backspace(); return; }
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
      if (!repeat) submit(f);
      return;
    }
    if (code == SDLK_ESCAPE) { f->blur(); return; }
    // A key that types a character belongs to the field: no shortcut fires while typing.
    bool typing = (code >= SDLK_SPACE && code < SDLK_DELETE) || (code >= SDLK_KP_DIVIDE && code <= SDLK_KP_PERIOD);
    if (typing && !ctrl) return;
  }
  auto copy = s.keys;
  for (auto& [id, fn] : copy) fn(code, ctrl, shift);
  nav::key(code, true, repeat, ctrl, shift, alt);
}

void keyUp(int code, bool ctrl, bool shift) { nav::key(code, false, false, ctrl, shift, false); }
int addKeyListener(KeyListener fn) {
  s.keys.push_back({s.nextKey, std::move(fn)});
  return s.nextKey++;
}
void removeKeyListener(int id) {
  std::erase_if(s.keys, [&](auto& p) { return p.first == id; });
}

void setDragThreshold(float px) { s.threshold = px; }
void setBlocked(bool b) { s.blocked = b; }
bool blocked() { return s.blocked; }
void reset() {
  nav::reset();
  auto k = std::move(s.keys);
  int n = s.nextKey;
  float t = s.threshold;
  s = State{};
  s.keys = std::move(k);
  s.nextKey = n;
  s.threshold = t;
}

}  // namespace eng::input
