/*
 * Passes each message to stderr, then to an optional file, then to the registered listeners, all
 * through write(); the short helpers only choose the type, and debug() drops its text while the
 * debug switch is off. One State object, created on first use, holds the listeners, the file
 * handle and the switches. Nothing here takes a lock, so calls have to stay on one thread.
 */
#include "engine/platform/log.h"

#include "engine/platform/data_file.h"

#include <cstdio>
#include <map>
#include <vector>

namespace eng::log {
namespace {
struct State {
  std::map<int, LogListener> listeners;
  // Ids only grow, so the id of a removed listener is not handed out again.
  int next = 1;
  FILE* file = nullptr;
  bool quiet = false;
  bool debug = false;
};
State& st() {
  static State s;
  return s;
}
const char* label(LogType t) {
  switch (t) {
    case LogType::Error: return "error";
    case LogType::Assert: return "assert";
    case LogType::Warning: return "warning";
    case LogType::Log: return "info";
    case LogType::Exception: return "exception";
  }
  return "info";
}
}  // namespace

void write(LogType type, std::string_view msg, std::string_view stackTrace) {
  State& s = st();
  if (!s.quiet) std::fprintf(stderr, "[%s] %.*s\n", label(type), int(msg.size()), msg.data());
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", label(type), int(msg.size()), msg.data());
    // Flushed per message, so the lines are already out of the process if it crashes later.
    std::fflush(s.file);
  }
  // Copy so listeners may add or remove listeners while being called.
  std::vector<std::pair<int, LogListener>> copy(s.listeners.begin(), s.listeners.end());
  std::string m(msg), t(stackTrace);
  // The id is looked up again before each call: a listener removed by an earlier one in this loop
  // is skipped, and one added meanwhile first hears the next message.
  for (auto& [id, fn] : copy)
    if (s.listeners.count(id)) fn(m, t, type);
}

void info(std::string_view msg) { write(LogType::Log, msg); }
void warning(std::string_view msg) { write(LogType::Warning, msg); }
void error(std::string_view msg) { write(LogType::Error, msg); }
void debug(std::string_view msg) {
  if (st().debug) write(LogType::Log, std::string("debug: ") + std::string(msg));
}
void setDebug(bool on) { st().debug = on; }
bool debugEnabled() { return st().debug; }

int addListener(LogListener fn) {
  int id = st().next++;
  st().listeners[id] = std::move(fn);
  return id;
}
void removeListener(int id) { st().listeners.erase(id); }

void setFile(const std::string& path) {
  State& s = st();
  if (s.file) std::fclose(s.file);
  // Cleared at once, because an empty path returns next and write() would otherwise use the closed
  // handle.
  s.file = nullptr;
  if (path.empty()) return;
  std::string why;
  s.file = files::openAppend(path, &why);
  if (!s.file) warning("log: " + path + " is not written (" + why + "); messages go to the console only");
}
void setQuiet(bool quiet) { st().quiet = quiet; }

}  // namespace eng::log
