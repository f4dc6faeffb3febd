/*
 * Stamps each event with the current time, appends it as a JSON line to an optional file, and
 * keeps the latest ones in a bounded list in memory. The two are independent: a file that cannot
 * be opened or written is logged, and the event still reaches memory.
 */
#include "engine/platform/analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/platform/data_file.h"
#include "engine/platform/data_sync.h"
#include "engine/platform/log.h"

namespace eng::analytics {
namespace {

struct State {
  std::string path;
  FILE* file = nullptr;
  std::vector<AnalyticsEvent> recent;
  size_t capacity = 100;
  ~State() {
    if (file) std::fclose(file);
  }
};

State& st() {
  static State s;
  return s;
}

}  // namespace

void setFile(const std::string& path) {
  State& s = st();
  // Closed before the new path is looked at, so an empty path simply stops file output.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.path = path;
  if (path.empty()) return;
  std::string why;
  s.file = files::openAppend(path, &why);
  if (!s.file) log::warning("analytics: " + path + " is not written (" + why + "); events are kept in memory only");
}

std::string toJsonLine(const AnalyticsEvent& e) {
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [k, v] : e.values) std::visit([&, &k = k](const auto& x) { values[k] = x; }, v);
  nlohmann::json j = {{"event", e.name}, {"values", std::move(values)}, {"time", e.time}};
  // Invalid UTF-8 is replaced instead of throwing, and newlines inside strings are escaped, so an
  // event stays on one line.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void customEvent(const std::string& name, const std::map<std::string, AnalyticsValue>& values) {
  State& s = st();
  AnalyticsEvent e{name, values, int64_t(std::time(nullptr))};
  if (s.file) {
    std::string line = toJsonLine(e) + "\n";
    // Flushed per event, so a later crash does not lose lines held in the stdio buffer.
    if (std::fwrite(line.data(), 1, line.size(), s.file) != line.size() || std::fflush(s.file) != 0)
      log::error("analytics: cannot write " + s.path + ": " + std::strerror(errno));
    else
      datasync::written();
  }
  if (s.capacity == 0) return;
  // Makes room before the push: at capacity 100 with 100 events, the oldest is erased.
  if (s.recent.size() >= s.capacity) s.recent.erase(s.recent.begin(), s.recent.begin() + long(s.recent.size() - s.capacity + 1));
  s.recent.push_back(std::move(e));
}

const std::vector<AnalyticsEvent>& recent() { return st().recent; }
void clearRecent() { st().recent.clear(); }
void setRecentCapacity(size_t n) {
  State& s = st();
  s.capacity = n;
  if (s.recent.size() > n) s.recent.erase(s.recent.begin(), s.recent.begin() + long(s.recent.size() - n));
}
size_t recentCapacity() { return st().capacity; }

}  // namespace eng::analytics
