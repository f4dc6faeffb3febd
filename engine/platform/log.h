// The engine log: information, warning and error messages to stderr, a log file
// in the data folder, and every subscribed listener.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Values match the classic engine log types the game's console expects.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

using LogListener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

namespace log {
void info(std::string_view msg);
void warning(std::string_view msg);
void error(std::string_view msg);
// Detail for developers (why a web request failed, ...): dropped unless debug
// output is on (the --verbose flag); then written like info.
void debug(std::string_view msg);
void setDebug(bool on);
bool debugEnabled();
void write(LogType type, std::string_view msg, std::string_view stackTrace = {});

// Listeners are called on the calling thread (always the main thread in this
// engine). Returns an id for removeListener. Adding or removing a listener from
// inside a listener is safe.
int addListener(LogListener fn);
void removeListener(int id);

// Opens (appending) the log file; before this only stderr and listeners get messages.
void setFile(const std::string& path);
// Silences stderr output (tests that provoke many errors use it).
void setQuiet(bool quiet);
}  // namespace log

}  // namespace eng
