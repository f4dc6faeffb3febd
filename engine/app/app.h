// The program: command line, window or headless set-up, the frame loop.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace eng::app {

struct Options {
  bool headless = false;
  std::string script;
  std::string screenshotDir = ".";
  std::string dataDir;      // empty: the platform's preference folder
  std::string lang;
  std::string content;      // empty: searched for (see content_search.h)
  std::vector<std::string> moreContent;  // further --content folders, searched in order after the first
  std::string scene = "Scenes/Main";
  std::string ads;          // ad stand-in settings, "reward=ready,video=none,banner=loaded"
  int windowW = 1280, windowH = 720;
  bool fullscreen = false;
  RenderPath renderer = RenderPath::Auto;  // --renderer auto|software|gpu (windows only)
  bool checkContent = false;
  bool console = false;
  bool freshData = false;   // start from an empty data folder (tests)
  bool developer = false;   // developer shortcuts (the game decides which)
  bool verbose = false;     // debug detail in the log (why a web request failed)
  bool help = false;
  bool version = false;
};

// What the program says about itself: window title and icon, --version, where an
// installed copy keeps its content.
struct AppInfo {
  std::string title;
  std::string version;
  std::string icon;               // resource path of the window icon (an SVG or PNG), optional
  std::string contentFromBinary;  // installed content relative to the binary's folder
  std::string contentInstalled;   // the same as an absolute path (the prefix built for)
};

// Parses the command line; returns false with a message on a bad argument.
bool parseArgs(const std::vector<std::string>& args, Options& out, std::string& error);
std::string usage();

// Runs the program; returns the process exit code.
int run(int argc, char** argv, const AppInfo& info);

const Options& options();
void setOptions(const Options& o);  // tests: the options run() would have parsed
std::string dataPath(const std::string& file);  // a file in the data folder
const std::string& dataDir();                   // the data folder; empty until run() has set it up
void setDataDir(const std::string& dir);        // tests: the data folder run() would have prepared
// A file the game keeps in the data folder beside the engine's own (--fresh-data
// removes it with them). Called from static initialisers, before run().
void addDataFile(const std::string& name);
void requestQuit(int exitCode = 0);
// Ends the running scene as quitting would (every object, tween and routine
// goes) and loads the main scene again with the store re-read from its file:
// a restart of the program within the same run. Takes effect before the next
// frame's updates.
void requestRestart();
bool isAutomated();  // a script drives this run

// Called once the scene is loaded (the game hooks its keys and flags here).
void onSceneLoaded(std::function<void()> fn);
// Called when the run ends normally (a quit asked for, the window closed) and
// before a restart tears the scene down: the scene is still whole, so the game
// can write what it must keep. Not called when the process is killed.
void onQuit(std::function<void()> fn);

// One frame of the loop without events or drawing: tests drive the engine with it.
void stepFrame(float dt);

// Seconds a window waits from one step to the next: 1/60 while the player's
// input (and two steps after it, `afterInput`) or anything but endless loops
// moves, 1/30 for endless decorative loops alone, the rest of a delay, of a
// hold inside a sequence or of a timed wait, and at most a quarter second.
float untilNextStep(bool afterInput);

}  // namespace eng::app
