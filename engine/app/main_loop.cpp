// The desktop program's loop: frames until the player or the script quits. A window's
// frames pace themselves (frame() sleeps until the next step is due); a headless run's
// follow each other at once.
#include "engine/app/frame.h"

namespace eng::app {

int run(int argc, char** argv, const AppInfo& info) {
  if (int code = loop::start(argc, argv, info, Options{}); code >= 0) return code;
  const bool headless = loop::headless();
  while (!loop::quitting()) loop::frame({.paced = !headless, .fixedStep = headless, .draw = !headless});
  return loop::finish();
}

}  // namespace eng::app
