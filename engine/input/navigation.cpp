/*
 * Turns key and SDL controller input into a small set of actions and sends listeners their
 * presses, repeats and releases. The keyboard has one held flag per action; each pad has its own
 * flags plus the direction its stick presses. The button and axis handlers check each other's
 * state, so a direction held by both d-pad and stick is released only when both have let go.
 * update times the repeats of pads, while key passes on the repeats its caller reports. held and
 * heldDirection read the same state without events.
 */
#include "engine/input/navigation.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/platform/log.h"

namespace eng::nav {
namespace {

// No destructor closes gc, so the vector may copy pads as it grows; controllerRemoved and shutdown
// do the closing.
struct Pad {
  SDL_GameController* gc = nullptr;
  int id = -1;
  std::array<bool, kActionCount> buttons{};  // actions held by this pad's buttons
  int stickAction = -1;                      // direction the left stick presses, or -1
  Vec2 stick;                                // deflection, -1..1, y up
  std::array<float, kActionCount> repeatIn{};  // seconds to the next repeat of a held direction
};

struct State {
  std::vector<std::pair<int, Listener>> listeners;
  int nextId = 1;
  std::array<bool, kActionCount> keys{};  // actions held on the keyboard
  std::vector<Pad> pads;
} s;

int idx(Action a) { return int(a); }

// A listener removed during an event still receives that event if its turn has not come, since the
// copy holds it.
void emit(Action a, bool down, bool repeat, Source src) {
  auto copy = s.listeners;  // a listener may add or remove listeners
  for (auto& [id, fn] : copy) fn({a, down, repeat, src});
}

// The pointer goes into s.pads and is valid only until a pad is added or removed.
Pad* padById(int id) {
  for (auto& p : s.pads)
    if (p.id == id) return &p;
  return nullptr;
}

// Leaves a unset when it returns false, so callers must test the result first.
bool buttonAction(int b, Action& a) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: a = Action::Activate; return true;
    case SDL_CONTROLLER_BUTTON_B: a = Action::Back; return true;
    case SDL_CONTROLLER_BUTTON_X: a = Action::Reveal; return true;
    case SDL_CONTROLLER_BUTTON_Y: a = Action::Hint; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: a = Action::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: a = Action::Down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: a = Action::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: a = Action::Right; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: a = Action::Prev; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: a = Action::Next; return true;
    default: return false;
  }
}

// A pad holds a direction through its d-pad or its stick; either starts the repeat clock.
void padPress(Pad& p, Action a) {
  p.repeatIn[idx(a)] = kRepeatDelay;
  emit(a, true, false, Source::Controller);
}

void releaseAll(Pad& p) {
  // The two tests share one emit, so a direction held by d-pad and stick together is released
  // once.
  for (int i = 0; i < kActionCount; ++i)
    if (p.buttons[i] || p.stickAction == i) emit(Action(i), false, false, Source::Controller);
  p.buttons.fill(false);
  p.stickAction = -1;
  p.stick = {};
}
}  // namespace

const char* actionName(Action a) {
  // Indexed by enum value, so the order must match Action: Back is 7 and gives "back".
  static const char* names[] = {"next", "prev", "up", "down", "left", "right", "activate", "back", "reveal", "hint"};
  return names[idx(a)];
}

int addListener(Listener fn) {
  s.listeners.push_back({s.nextId, std::move(fn)});
  return s.nextId++;
}
void removeListener(int id) {
  std::erase_if(s.listeners, [&](auto& p) { return p.first == id; });
}

// Ctrl and Alt are tested on presses only, so an arrow pressed alone is still released if Ctrl is
// down when it comes up.
bool key(int code, bool down, bool repeat, bool ctrl, bool shift, bool alt) {
  Action a;
  switch (code) {
    case SDLK_TAB: a = shift ? Action::Prev : Action::Next; break;
    case SDLK_UP: a = Action::Up; break;
    case SDLK_DOWN: a = Action::Down; break;
    case SDLK_LEFT: a = Action::Left; break;
    case SDLK_RIGHT: a = Action::Right; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: a = Action::Activate; break;
    case SDLK_ESCAPE: a = Action::Back; break;
    default: return false;
  }
  // Shortcuts with Ctrl or Alt belong to someone else (the developer keys, the window manager).
  if (down && (ctrl || alt)) return false;
  if (code == SDLK_TAB && !down) {
    // Shift may have been let go first: release whichever of the two is held.
    for (Action t : {Action::Next, Action::Prev})
      if (s.keys[idx(t)]) {
        s.keys[idx(t)] = false;
        emit(t, false, false, Source::Keyboard);
      }
    return true;
  }
  // The press may have gone to a focused field, been refused for Ctrl or Alt, or been forgotten by
  // reset.
  if (!down && !s.keys[idx(a)]) return true;  // a release of a press that never came through
  s.keys[idx(a)] = down;
  emit(a, down, down && repeat, Source::Keyboard);
  return true;
}

void controllerAdded(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // Pads are stored by instance id because a device index can shift when another device comes or
  // goes.
  int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (padById(id)) return;  // SDL announces pads that were there at start-up too
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) {
    log::warning(std::string("game controller could not be opened: ") + SDL_GetError());
    return;
  }
  Pad p;
  p.gc = gc;
  p.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  s.pads.push_back(p);
  const char* name = SDL_GameControllerName(gc);
  log::info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void controllerRemoved(int instanceId) {
  for (auto it = s.pads.begin(); it != s.pads.end(); ++it) {
    if (it->id != instanceId) continue;
    // Sent before the pad goes away, or listeners would keep its actions as held for ever.
    releaseAll(*it);
    SDL_GameControllerClose(it->gc);
    s.pads.erase(it);
    log::info("game controller disconnected");
    return;
  }
}

void controllerButton(int instanceId, int button, bool down) {
  Pad* p = padById(instanceId);
  Action a;
  if (!p || !buttonAction(button, a)) return;
  // An unchanged state is dropped, so a repeated report causes no second press or release.
  if (p->buttons[idx(a)] == down) return;
  p->buttons[idx(a)] = down;
  if (down) padPress(*p, a);
  else if (p->stickAction != idx(a)) emit(a, false, false, Source::Controller);
}

void controllerAxis(int instanceId, int axis, int value) {
  Pad* p = padById(instanceId);
  if (!p || (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)) return;
  // SDL's range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
  float v = std::clamp(float(value) / 32767.0f, -1.0f, 1.0f);
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) p->stick.x = v;
  else p->stick.y = -v;  // SDL's y grows downwards
  // The stick presses the direction it leans to most; it keeps pressing it until it
  // comes back under the release threshold along that direction.
  Vec2 d = p->stick;
  int now = p->stickAction;
  if (now >= 0) {
    Action a = Action(now);
    // Deflection along the pressed direction only. With Right pressed at x 0.6, x 0.35 keeps it
    // even if y is 0.9; at x 0.25 Right is released and Up pressed in the same call.
    float along = a == Action::Right ? d.x : a == Action::Left ? -d.x : a == Action::Up ? d.y : -d.y;
    if (along >= kStickRelease) return;
  }
  int want = -1;
  // An exact diagonal goes to the horizontal direction: (0.7, 0.7) presses Right.
  if (std::max(std::fabs(d.x), std::fabs(d.y)) >= kStickPress)
    want = idx(std::fabs(d.x) >= std::fabs(d.y) ? (d.x > 0 ? Action::Right : Action::Left) : (d.y > 0 ? Action::Up : Action::Down));
  // Equal only when both are -1: a direction that got past the test above leans less than
  // kStickRelease, too little to be chosen again.
  if (want == now) return;
  if (now >= 0 && !p->buttons[now]) emit(Action(now), false, false, Source::Controller);
  p->stickAction = want;
  if (want >= 0 && !p->buttons[want]) padPress(*p, Action(want));
}

int controllerCount() { return int(s.pads.size()); }
std::string controllerName(int index) {
  if (index < 0 || index >= int(s.pads.size())) return {};
  const char* n = SDL_GameControllerName(s.pads[index].gc);
  return n ? n : "";
}

void update(float dt) {
  for (auto& p : s.pads) {
    // padPress sets the clock for every action, but only these four directions repeat.
    for (Action a : {Action::Up, Action::Down, Action::Left, Action::Right}) {
      int i = idx(a);
      if (!p.buttons[i] && p.stickAction != i) continue;
      p.repeatIn[i] -= dt;
      if (p.repeatIn[i] > 0) continue;
      // Adding keeps the overshoot, so the rate stays even: 0.05 left and a dt of 0.06 give -0.01,
      // then 0.11 to the next repeat.
      p.repeatIn[i] += kRepeatInterval;
      if (p.repeatIn[i] <= 0) p.repeatIn[i] = kRepeatInterval;  // a long frame repeats once, not in a burst
      emit(a, true, true, Source::Controller);
    }
  }
}

bool held(Action a) {
  if (s.keys[idx(a)]) return true;
  for (auto& p : s.pads)
    if (p.buttons[idx(a)] || p.stickAction == idx(a)) return true;
  return false;
}

Vec2 heldDirection() {
  Vec2 d;
  auto add = [&](bool on, Vec2 v) {
    if (on) d += v;
  };
  auto digital = [&](const std::array<bool, kActionCount>& h) {
    add(h[idx(Action::Right)], {1, 0});
    add(h[idx(Action::Left)], {-1, 0});
    add(h[idx(Action::Up)], {0, 1});
    add(h[idx(Action::Down)], {0, -1});
  };
  digital(s.keys);
  for (auto& p : s.pads) {
    digital(p.buttons);
    float len = p.stick.length();
    // Rescales the length so that motion starts from zero at the dead zone's edge: 0.6 becomes
    // (0.6 - 0.2) / 0.8 = 0.5. Dividing by len keeps the direction, and the test above rules out a
    // zero len.
    if (len > kStickDeadZone) d += p.stick * ((std::min(len, 1.0f) - kStickDeadZone) / (1 - kStickDeadZone) / len);
  }
  // Clamped per axis before the length is limited, so one direction held on two devices does not
  // bend the angle: (2, 1) becomes (1, 1), then about (0.71, 0.71).
  d.x = std::clamp(d.x, -1.0f, 1.0f);
  d.y = std::clamp(d.y, -1.0f, 1.0f);
  float len = d.length();
  return len > 1 ? d / len : d;
}

// Sends no releases, unlike releaseAll. A key or button let go later is ignored because its flag
// is already clear, but a stick still leaning presses again at its next axis event.
void reset() {
  s.keys.fill(false);
  for (auto& p : s.pads) {
    p.buttons.fill(false);
    p.stickAction = -1;
    p.stick = {};
  }
}

// Call it while SDL is still running, since it closes SDL handles. Listeners stay registered and
// get no releases.
void shutdown() {
  for (auto& p : s.pads) SDL_GameControllerClose(p.gc);
  s.pads.clear();
  s.keys.fill(false);
}

}  // namespace eng::nav
