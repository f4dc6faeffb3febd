// Awaiting a web GET from a routine:  WebResult r = co_await webGet(url);
// Keep the awaitable in a named variable (auto g = webGet(url); co_await g;):
// g++ 12 destroys non-trivial temporaries of a co_await expression wrongly.
// The transfer runs on the engine's web client; the routine resumes in the
// frame after it completes. A routine stopped while waiting never resumes; the
// transfer's completion then lands in a state nobody reads.
#pragma once
#include <memory>

#include "engine/core/routine.h"
#include "engine/platform/web.h"

namespace eng {

struct WebGet {
  std::string url;
  WebOptions opts;
  struct State {
    bool done = false;
    WebResult result;
  };
  std::shared_ptr<State> st = std::make_shared<State>();
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    auto s = st;
    web::get(url, [s](const WebResult& r) {
      s->result = r;
      s->done = true;
    }, opts);
    h.promise().wait = Routine::promise_type::Wait::Until;
    h.promise().pred = [s] { return s->done; };
  }
  WebResult await_resume() { return st->result; }
};

inline WebGet webGet(std::string url, WebOptions opts = {}) { return WebGet{std::move(url), opts}; }

}  // namespace eng
