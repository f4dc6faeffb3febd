// The automation driver: a script of commands fed to the running game, one
// command at a time between frames. Taps go through the real input pipeline.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace eng::automation {

// Resolves an address to an object: a scene path, Type.m_Field[index],
// @Handler(arg) / @Type.Handler(arg), or a component type alone.
GameObject* resolve(const std::string& address, std::string* error = nullptr);
// Screen point at the centre of an object's rectangle.
Vec2 screenCenter(GameObject* g);

struct Driver;
// A command the game adds (for example "select ITEM"). It may push commands to
// run next (expanded into primitive steps) and report an error.
using CommandFn = std::function<bool(const std::vector<std::string>& args, const std::string& rest, std::vector<std::string>& runNext, std::string& error)>;
void registerCommand(const std::string& name, CommandFn fn);
// "pad ...": a virtual game controller worked from the script (virtual_pad.cpp).
void registerPadCommand();

bool load(const std::string& file, std::string& error);
bool loadText(const std::string& text, const std::string& name);
bool active();
// Runs due commands; called once per frame before the frame's updates.
void step();
bool finished();
// Seconds of game time the script needs no frame: 0 while it has commands
// to run, the rest of a `wait`, infinity when no script runs or it is done.
float quietFor();
int exitCode();
void setScreenshotDir(const std::string& dir);
// A screenshot the script asked for this frame (empty if none); taken after drawing.
std::string takeScreenshotRequest();
void reset();

}  // namespace eng::automation
