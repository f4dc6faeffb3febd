// The desktop program's loop: frames until the player or the script quits.
#include <chrono>
#include <thread>

#include "engine/app/frame.h"

namespace eng::app {

int run(int argc, char** argv, const AppInfo& info) {
  if (int code = loop::start(argc, argv, info, Options{}); code >= 0) return code;
  const bool headless = loop::headless();
  while (!loop::quitting()) {
    auto begin = std::chrono::steady_clock::now();
    loop::frame({.waitWhenIdle = !headless, .fixedStep = headless, .draw = !headless});
    if (headless) continue;
    // vsync paces the loop; cap at 60 fps where vsync is unavailable so an idle screen does not spin.
    auto spent = std::chrono::steady_clock::now() - begin;
    auto budget = std::chrono::microseconds(16600);
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
  return loop::finish();
}

}  // namespace eng::app
