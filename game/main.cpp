/*
 * Describes the application to the engine and hands over control; the engine's result becomes the
 * exit code.
 */
#include "engine/app/app.h"

int main(int argc, char** argv) {
  eng::app::AppInfo info;
  info.title = "Room Escape";
  info.version = ESCAPE_VERSION;
  info.icon = "Sprites/App/icon";
  info.contentFromBinary = ESCAPE_CONTENT_FROM_BIN;
  info.contentInstalled = ESCAPE_CONTENT_INSTALLED;
  return eng::app::run(argc, argv, info);
}
