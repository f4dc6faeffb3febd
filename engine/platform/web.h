// Web GET requests on libcurl's multi interface, driven from the main loop.
//
// Nothing here blocks: get() only queues the transfer, and poll() (called once
// per frame by the engine) advances all transfers without waiting and delivers
// completions. Callbacks always run on the thread calling poll() (the main
// thread), never from inside get(); a callback may call get() or cancel().
// Everything is main-thread only.
//
// Only http:// and https:// URLs are fetched, also when redirected (up to 5
// redirects, to http/https only). HTTPS uses the system's CA certificates.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

struct WebResult {
  bool ok = false;     // transfer completed with an HTTP 2xx status
  long status = 0;     // HTTP status, 0 when no answer came
  std::string body;    // the answer (also kept for non-2xx statuses)
  // Empty when ok; else "HTTP 404" (any non-2xx status), "timeout" (connect or
  // total time limit), "answer too large", "unsupported URL scheme", or curl's
  // message (e.g. "Couldn't connect to server: Failed to connect to ...").
  std::string error;
};

struct WebOptions {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 15000;
  size_t maxBytes = 512 * 1024;  // the body may be at most this long
  // PEM file of CA certificates to trust instead of the system's (tests, a
  // pinned server). Empty: the system's CA store. Certificates are always verified.
  std::string caFile;
};

namespace web {

// Starts a GET; returns its id (never 0). `done` is called exactly once from a
// later poll(), unless the request is cancelled or web::shutdown() runs first.
// Failures are also logged as warnings.
uint64_t get(const std::string& url, std::function<void(const WebResult&)> done, WebOptions opts = {});

// Advances transfers (curl_multi_perform, no waiting) and delivers completions.
// Returns at once when nothing is in flight.
void poll();

// Requests started and not yet delivered or cancelled.
size_t inFlight();

// Drops a request; its callback never runs. Unknown ids are ignored.
void cancel(uint64_t id);

// Drops every request (no callbacks) and releases curl. get() works again after.
void shutdown();

}  // namespace web
}  // namespace eng
