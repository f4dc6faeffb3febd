// A game controller that exists only in software: one of SDL's virtual
// joysticks, attached as a game controller with every button and axis in SDL's
// order. SDL then announces and reports it exactly as it does hardware (hot-plug
// events, button and axis events), so what drives it tests the real path. Used
// by the automation's "pad" commands and by tests.
#pragma once
#include <string>

struct _SDL_Joystick;

namespace eng::input {

class VirtualPad {
 public:
  ~VirtualPad() { detach(); }
  bool attach(std::string& error);
  void detach();
  bool attached() const { return js_ != nullptr; }
  int deviceIndex() const;  // for SDL_GameControllerOpen and friends; -1 when not attached
  int instanceId() const;
  // SDL_GameControllerButton values; the state is read when SDL next updates its joysticks.
  void setButton(int button, bool down);
  // The left stick, -1..1 on each axis, y up.
  void setStick(float x, float y);

 private:
  _SDL_Joystick* js_ = nullptr;
};

}  // namespace eng::input
