// The data folder on IndexedDB (emscripten's IDBFS): mounted and read back before the
// game starts, copied out after writes. One copy runs at a time; writes during a copy
// start one more when it ends.
#include <emscripten.h>

#include <vector>

#include "engine/platform/data_sync.h"
#include "engine/platform/log.h"

namespace eng::datasync {
namespace {

struct State {
  std::function<void()> ready;
  bool storing = false;  // a copy to IndexedDB is under way
  bool again = false;    // something changed since it began
  bool warned = false;
  std::vector<std::function<void()>> waiting;  // flush() callers
};
State& st() {
  static State s;
  return s;
}

void beginStore() {
  st().storing = true;
  st().again = false;
  EM_ASM({
    FS.syncfs(false, function(err) { _eng_datasync_stored(err ? 0 : 1); });
  });
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void eng_datasync_loaded(int ok) {
  if (!ok) log::warning("data: this browser keeps no storage for the page; progress lasts only until it is closed");
  if (auto ready = std::move(st().ready)) ready();
}

extern "C" EMSCRIPTEN_KEEPALIVE void eng_datasync_stored(int ok) {
  State& s = st();
  s.storing = false;
  if (!ok && !s.warned) {
    s.warned = true;
    log::warning("data: the browser did not store the data folder; progress may not outlast the page");
  }
  if (s.again) {
    beginStore();
    return;
  }
  auto waiting = std::move(s.waiting);
  s.waiting.clear();
  for (auto& done : waiting)
    if (done) done();
}

void open(const std::string& dir, std::function<void()> ready) {
  st().ready = std::move(ready);
  EM_ASM({
    var dir = UTF8ToString($0);
    try {
      FS.mkdirTree(dir);
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      _eng_datasync_loaded(0);
      return;
    }
    FS.syncfs(true, function(err) { _eng_datasync_loaded(err ? 0 : 1); });
  }, dir.c_str());
}

void written() {
  if (st().storing) st().again = true;
  else beginStore();
}

void flush(std::function<void()> done) {
  st().waiting.push_back(std::move(done));
  written();
}

}  // namespace eng::datasync
