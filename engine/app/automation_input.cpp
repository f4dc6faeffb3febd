// The automation's input devices beyond the pointer. "pad attach" plugs in a
// virtual game controller (engine/input/virtual_pad.h) whose buttons and stick
// the script works; its events come through SDL's queue like a real pad's,
// hot-plug included, so the game hears it exactly as it hears hardware.
//
//   pad attach | pad detach
//   pad press BUTTON | pad release BUTTON | pad BUTTON   (press, then release two frames later)
//   pad stick X Y                                        (left stick, -1..1, y up)
// BUTTON: a b x y back guide start lstick rstick lb rb up down left right
//
// "nav-with keys|pad" and "nav ACTION [N]" let one script play with either device.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/app/automation.h"
#include "engine/input/virtual_pad.h"

namespace eng {
namespace {

// Never destroyed: SDL is gone by the time statics are.
input::VirtualPad& pad() {
  static auto* p = new input::VirtualPad;
  return *p;
}

bool buttonFromName(const std::string& n, int& b) {
  static const char* names[] = {"a", "b", "x", "y", "back", "guide", "start", "lstick", "rstick", "lb", "rb", "up", "down", "left", "right"};
  for (int i = 0; i < int(sizeof names / sizeof names[0]); ++i)
    if (n == names[i]) {
      b = i;  // SDL_GameControllerButton order
      return true;
    }
  return false;
}

bool padCommand(const std::vector<std::string>& w, const std::string&, std::vector<std::string>& next, std::string& error) {
  if (w.size() < 2) {
    error = "usage: pad attach|detach|press B|release B|B|stick X Y";
    return false;
  }
  const std::string& sub = w[1];
  if (sub == "attach") {
    if (!pad().attach(error)) return false;
    next = {"frames 2"};  // the added event comes with the next frames' events
    return true;
  }
  if (sub == "detach") {
    pad().detach();
    next = {"frames 2"};
    return true;
  }
  if (!pad().attached()) {
    error = "no virtual pad is attached (pad attach)";
    return false;
  }
  if (sub == "stick") {
    if (w.size() < 4) {
      error = "usage: pad stick X Y";
      return false;
    }
    pad().setStick(std::strtof(w[2].c_str(), nullptr), std::strtof(w[3].c_str(), nullptr));
    next = {"frames 1"};
    return true;
  }
  bool press = sub == "press", release = sub == "release";
  const std::string& name = (press || release) ? (w.size() > 2 ? w[2] : std::string()) : sub;
  int b = 0;
  if (!buttonFromName(name, b)) {
    error = "unknown pad button '" + name + "'";
    return false;
  }
  pad().setButton(b, !release);
  // The state is read when SDL next pumps its events: a release must wait for that.
  if (press || release) next = {"frames 1"};
  else next = {"frames 2", "pad release " + name, "frames 1"};
  return true;
}

// nav ACTION [N]: a navigation action from the device "nav-with" chose, as its
// real key or button events: Tab, Shift+Tab, the arrows, Enter, Escape; or the
// pad's shoulders, d-pad, A and B.
bool navWithPad = false;

bool navWithCommand(const std::vector<std::string>& w, const std::string&, std::vector<std::string>&, std::string& error) {
  if (w.size() < 2 || (w[1] != "keys" && w[1] != "pad")) {
    error = "usage: nav-with keys|pad";
    return false;
  }
  navWithPad = w[1] == "pad";
  return true;
}

bool navCommand(const std::vector<std::string>& w, const std::string&, std::vector<std::string>& next, std::string& error) {
  static const struct {
    const char *action, *key, *button;
  } map[] = {{"next", "Tab", "rb"},     {"prev", "shift+Tab", "lb"}, {"up", "Up", "up"},         {"down", "Down", "down"},
             {"left", "Left", "left"}, {"right", "Right", "right"},  {"activate", "Return", "a"}, {"back", "Escape", "b"}};
  const std::string action = w.size() > 1 ? w[1] : "";
  int times = w.size() > 2 ? std::atoi(w[2].c_str()) : 1;
  for (auto& m : map) {
    if (action != m.action) continue;
    for (int i = 0; i < std::max(times, 1); ++i) next.push_back(navWithPad ? std::string("pad ") + m.button : std::string("key ") + m.key);
    return true;
  }
  error = "usage: nav next|prev|up|down|left|right|activate|back [TIMES]";
  return false;
}

}  // namespace

void automation::registerPadCommand() {
  registerCommand("pad", padCommand);
  registerCommand("nav-with", navWithCommand);
  registerCommand("nav", navCommand);
  navWithPad = false;
}

}  // namespace eng
