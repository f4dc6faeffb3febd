// Mouse and touch become pointer events on UI elements: press, release, tap
// (press and release on the same element), drag begin (past a small threshold),
// drag (with the movement since the previous event) and drag end.
#pragma once
#include <functional>
#include <string>

#include "engine/core/math.h"

union SDL_Event;

namespace eng::input {

// Screen pixels, origin bottom-left, y up.
void pointerDown(Vec2 screen);
void pointerMove(Vec2 screen);
void pointerUp(Vec2 screen);

bool pointerWentDownThisFrame();  // the primary pointer went down during this frame
bool pointerHeld();
Vec2 pointerPosition();
void beginFrame();  // clears the per-frame flags (main loop)

// Keyboard: text goes to the focused input field; keys to listeners.
void textInput(const std::string& utf8);
void key(int sdlKeycode, bool ctrl, bool shift);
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
