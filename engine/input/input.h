// Mouse and touch become pointer events on UI elements: press, release, tap
// (press and release on the same element), drag begin (past a small threshold),
// drag (with the movement since the previous event) and drag end.
#pragma once
#include <functional>
#include <string>

#include "engine/core/math.h"

union SDL_Event;

namespace eng::input {

// Who moves the pointer: a device (mouse, touch, an automation script's taps) or
// the navigation layer pressing the focused element for a key or a game controller.
enum class PointerOrigin { Device, Navigation };

// Screen pixels, origin bottom-left, y up.
void pointerDown(Vec2 screen, PointerOrigin origin = PointerOrigin::Device);
void pointerMove(Vec2 screen, PointerOrigin origin = PointerOrigin::Device);
void pointerUp(Vec2 screen, PointerOrigin origin = PointerOrigin::Device);
// A press and release at one point within this frame.
void tapAt(Vec2 screen, PointerOrigin origin);

bool pointerWentDownThisFrame();  // the primary pointer went down during this frame
bool devicePressedThisFrame();    // ... and a device, not the navigation layer, pressed it
PointerOrigin pointerOrigin();    // who pressed (or last moved) the pointer
bool pointerHeld();
Vec2 pointerPosition();
void beginFrame();  // clears the per-frame flags (main loop)

// Keyboard: text goes to the focused input field; keys to listeners, then to
// the navigation layer (engine/input/navigation.h). Enter in a field taps the
// field's submit element when it names one (the field keeps the focus), or
// leaves the field; Escape leaves it.
void textInput(const std::string& utf8);
void key(int sdlKeycode, bool ctrl, bool shift, bool repeat = false, bool alt = false);
void keyUp(int sdlKeycode, bool ctrl = false, bool shift = false);
using KeyListener = std::function<void(int sdlKeycode, bool ctrl, bool shift)>;
int addKeyListener(KeyListener fn);
void removeKeyListener(int id);

// Drag threshold in screen pixels.
void setDragThreshold(float px);
// While set, pointer events do not reach the scene (the GUI overlay owns them).
void setBlocked(bool b);
bool blocked();
void reset();

}  // namespace eng::input
