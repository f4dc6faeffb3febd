// Play without a pointer: the keyboard and game controllers become a few
// navigation actions. The engine only says which action happened and what is
// held; the game decides what an action does (moves a focus, taps, backs out).
//
// Keyboard: Tab / Shift+Tab, the arrows, Enter, Escape. Game controllers
// (SDL's game-controller API, hot-plugged): d-pad or left stick move, A
// activates, B backs out, X reveals, Y asks for a hint, the shoulders step
// like Tab / Shift+Tab. A held d-pad direction or stick repeats like a held key.
//
// Main thread only.
#pragma once
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace eng::nav {

enum class Action { Next, Prev, Up, Down, Left, Right, Activate, Back, Reveal, Hint };
constexpr int kActionCount = 10;
const char* actionName(Action a);

enum class Source { Keyboard, Controller };

struct Event {
  Action action;
  bool down;    // pressed, or repeated while held; false: released
  bool repeat;  // a repeat of a held press
  Source source;
};
using Listener = std::function<void(const Event&)>;
int addListener(Listener fn);
void removeListener(int id);

// A key that no text field took. Returns true when it is one of the keys above.
bool key(int sdlKeycode, bool down, bool repeat, bool ctrl, bool shift, bool alt);

// Game controllers, fed from SDL's controller events.
void controllerAdded(int deviceIndex);   // SDL_CONTROLLERDEVICEADDED: opens it
void controllerRemoved(int instanceId);  // SDL_CONTROLLERDEVICEREMOVED: closes it
void controllerButton(int instanceId, int sdlButton, bool down);
void controllerAxis(int instanceId, int sdlAxis, int value);
int controllerCount();
std::string controllerName(int index);

// Repeats of held d-pad and stick directions (game time).
void update(float dt);

bool held(Action a);
// The direction held, for moving something while a button is held: the arrows
// and the d-pad give -1, 0 or 1 per axis, the left stick its deflection past a
// dead zone. y up; the length is at most 1.
Vec2 heldDirection();

// Forgets what is held (a restart of the scene); controllers and listeners stay.
void reset();
// Closes every controller.
void shutdown();

// Tuning, shared by keyboard-less and stick input.
constexpr float kRepeatDelay = 0.4f;     // seconds before a held direction repeats
constexpr float kRepeatInterval = 0.12f; // seconds between repeats
constexpr float kStickPress = 0.5f;      // deflection that counts as a press
constexpr float kStickRelease = 0.3f;    // and back under which it is released
constexpr float kStickDeadZone = 0.2f;   // for heldDirection()

}  // namespace eng::nav
