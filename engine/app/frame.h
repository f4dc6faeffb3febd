// The pieces of the program that its two main loops share: main_loop.cpp runs the
// frames of a desktop program, main_loop_browser.cpp hands them to a web page's
// animation frames.
#pragma once
#include "engine/app/app.h"

namespace eng::app::loop {

// Parses the command line over `defaults` and sets everything up to the first frame.
// Returns -1 to go on with the frames, else the code to exit with at once.
int start(int argc, char** argv, const AppInfo& info, const Options& defaults);

struct Pass {
  bool paced = false;      // sleep until the step is due (an event wakes it at once)
  bool fixedStep = false;  // game time advances 1/60 s, whatever the clock says
  bool draw = true;        // draw for the screen (then plan when the next step is due);
                           // else only layout, the GUI pass and screenshots
};
// One frame: events, the automation script, updates, drawing.
void frame(const Pass& pass);

// Whether the next step is due: a drawn frame plans the next one 1/60 s on while things
// move or the player acts, later while only slow or no animations run.
bool due();
bool quitting();
bool headless();  // --headless: no window, SDL's software renderer draws into a surface

// Tears everything down; returns the exit code.
int finish();

}  // namespace eng::app::loop
