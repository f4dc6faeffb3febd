/*
 * Attaches a software joystick to SDL, so that buttons and stick positions set here arrive as a
 * game controller's input. A non-null js_ marks the pad as attached: without it the setters and
 * detach do nothing and the lookups give -1.
 */
#include "engine/input/virtual_pad.h"

#include <SDL.h>

#include <cmath>

namespace eng::input {

bool VirtualPad::attach(std::string& error) {
  if (js_) {
    error = "a virtual pad is already attached";
    return false;
  }
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // Every button and axis of a game controller, in SDL's order: the virtual
  // driver then maps joystick button i to controller button i.
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // Sets one bit per axis: 6 axes give (1 << 6) - 1 = 63.
  d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  d.name = "Virtual game controller";
  int index = SDL_JoystickAttachVirtualEx(&d);
  if (index < 0 || !(js_ = SDL_JoystickOpen(index))) {
    error = std::string("cannot attach a virtual game controller: ") + SDL_GetError();
    // Attached but not opened: removed again so that no device lingers without a handle. The error
    // text is built first, as this call could replace it.
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    return false;
  }
  return true;
}

void VirtualPad::detach() {
  if (!js_) return;
  // Read before closing, because the loop below needs the id to find the device's current index.
  SDL_JoystickID id = SDL_JoystickInstanceID(js_);
  SDL_JoystickClose(js_);
  js_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

int VirtualPad::instanceId() const { return js_ ? SDL_JoystickInstanceID(js_) : -1; }

int VirtualPad::deviceIndex() const {
  int id = instanceId();
  for (int i = 0; id >= 0 && i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
  return -1;
}

void VirtualPad::setButton(int button, bool down) {
  if (js_) SDL_JoystickSetVirtualButton(js_, button, down ? 1 : 0);
}

void VirtualPad::setStick(float x, float y) {
  if (!js_) return;
  // A non-finite value becomes 0. Scaling by 32767 keeps both ends negatable in 16 bits, which the
  // y axis relies on: y = -1 gives -32767, sent as 32767.
  auto axis = [](float v) { return Sint16(std::lround(std::fmax(-1.0f, std::fmin(1.0f, std::isfinite(v) ? v : 0)) * 32767)); };
  SDL_JoystickSetVirtualAxis(js_, SDL_CONTROLLER_AXIS_LEFTX, axis(x));
  SDL_JoystickSetVirtualAxis(js_, SDL_CONTROLLER_AXIS_LEFTY, Sint16(-axis(y)));  // SDL's y grows downwards
}

}  // namespace eng::input
