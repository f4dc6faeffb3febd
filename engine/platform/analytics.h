// Analytics: custom events appended as JSON lines to a file (analytics.jsonl in
// the data folder) and kept in memory for automation checks.
//
// Each event is one line:
//   {"event":"level_done","time":1700000000,"values":{"level":3,"win":true}}
// (keys sorted; "time" is unix seconds; NaN/infinite doubles are written as
// null; invalid UTF-8 in strings is replaced by U+FFFD). Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

using AnalyticsValue = std::variant<int, double, bool, std::string>;

struct AnalyticsEvent {
  std::string name;
  std::map<std::string, AnalyticsValue> values;
  int64_t time = 0;  // unix seconds
};

namespace analytics {

// Opens `path` for appending (created if missing). An empty path stops writing
// (events are still kept in memory). A file that cannot be opened is logged.
void setFile(const std::string& path);

// Records an event: appends its line to the file and keeps it in recent().
void customEvent(const std::string& name, const std::map<std::string, AnalyticsValue>& values = {});

// The most recent events, oldest first (at most recentCapacity(), default 100).
const std::vector<AnalyticsEvent>& recent();
void clearRecent();
void setRecentCapacity(size_t n);
size_t recentCapacity();

// The JSON line written for an event (without the trailing newline).
std::string toJsonLine(const AnalyticsEvent& e);

}  // namespace analytics
}  // namespace eng
