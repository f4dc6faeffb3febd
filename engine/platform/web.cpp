/*
 * Tracks web GET requests by id and hands their results to callbacks, while the transport moves
 * the bytes. get() records a request before starting its transfer, ended() stores the result in
 * that record, and a later poll() removes the record and runs the callback. Requests refused at
 * the start take the same path through poll().
 */
#include "engine/platform/web.h"

#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/web_transport.h"

namespace eng::web {
namespace {

struct Request {
  std::string url;
  std::function<void(const WebResult&)> done;
  bool finished = false;  // result is ready for delivery
  WebResult result;
};

struct State {
  uint64_t nextId = 1;
  std::map<uint64_t, Request> requests;  // ordered: delivery in start order
};

State& st() {
  static State s;
  return s;
}

bool allowedScheme(const std::string& url) {
  std::string head;
  for (char c : url.substr(0, 8)) head += char(std::tolower(static_cast<unsigned char>(c)));
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

void finishEarly(Request& r, const std::string& error) {
  r.finished = true;
  r.result.ok = false;
  r.result.error = error;
}

}  // namespace

void transport::ended(uint64_t id, WebResult result) {
  auto it = st().requests.find(id);
  if (it == st().requests.end()) return;
  it->second.result = std::move(result);
  it->second.finished = true;
}

uint64_t get(const std::string& url, std::function<void(const WebResult&)> done, WebOptions opts) {
  State& s = st();
  uint64_t id = s.nextId++;
  Request& r = s.requests[id];
  r.url = url;
  r.done = std::move(done);
  std::string error;
  if (!allowedScheme(url)) finishEarly(r, "unsupported URL scheme");
  else if (!transport::start(id, url, opts, error)) finishEarly(r, error);
  return id;
}

void poll() {
  State& s = st();
  if (s.requests.empty()) return;
  transport::advance();
  // Ids are gathered first because callbacks may add or erase records; a request started by a
  // callback waits for a later poll().
  std::vector<uint64_t> ready;
  for (auto& [id, r] : s.requests)
    if (r.finished) ready.push_back(id);
  for (uint64_t id : ready) {
    // Look up again: an earlier callback may have cancelled this one.
    auto it = s.requests.find(id);
    if (it == s.requests.end()) continue;
    // Moved out and erased before the callback, so inFlight() no longer counts it and cancel() on
    // its own id does nothing.
    Request r = std::move(it->second);
    s.requests.erase(it);
    // A failed request is silent for the player and the log; the reason is developer detail.
    if (!r.result.ok) log::debug("web: GET " + r.url + " failed: " + r.result.error);
    if (r.done) r.done(r.result);
  }
}

size_t inFlight() { return st().requests.size(); }

void cancel(uint64_t id) {
  State& s = st();
  auto it = s.requests.find(id);
  if (it == s.requests.end()) return;
  if (!it->second.finished) transport::abort(id);
  s.requests.erase(it);
}

void shutdown() {
  transport::shutdown();
  // nextId is kept, so an id from before cannot match a later request.
  st().requests.clear();
}

}  // namespace eng::web
