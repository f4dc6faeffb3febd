// Transfers in a web page: the browser's own requests (emscripten's fetch). They run
// in the page's event loop; their ends arrive on the main thread between frames.
//
// The browser decides some things a desktop decides itself: it follows redirects (to
// http and https only), it has no separate connect time limit (the total limit covers
// it), and a cross-origin answer reaches the game only when its server allows it (CORS).
// An answer larger than the cap is refused: as soon as the browser reports more bytes
// than that, the transfer is aborted.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <chrono>
#include <cstring>
#include <map>

#include "engine/platform/web_transport.h"

namespace eng::web::transport {
namespace {

struct Transfer {
  emscripten_fetch_t* fetch = nullptr;
  size_t maxBytes = 0;
  long timeoutMs = 0;
  std::chrono::steady_clock::time_point started;
};

std::map<uint64_t, Transfer>& transfers() {
  static std::map<uint64_t, Transfer> t;
  return t;
}

uint64_t idOf(emscripten_fetch_t* f) { return uint64_t(reinterpret_cast<uintptr_t>(f->userData)); }

// Stops the browser's request. Closing a fetch that has not ended would leave the
// request running against freed memory, so the request itself is aborted first (which
// ends it at once, without a callback), and only then the fetch is closed.
void stop(emscripten_fetch_t* f) {
  EM_ASM({
    var xhr = Fetch.xhrs[$0 - 1];
    if (xhr) xhr.abort();
  }, f->id);
  emscripten_fetch_close(f);
}

void finish(emscripten_fetch_t* f, WebResult r) {
  uint64_t id = idOf(f);
  transfers().erase(id);
  emscripten_fetch_close(f);
  ended(id, std::move(r));
}

void onSuccess(emscripten_fetch_t* f) {
  auto it = transfers().find(idOf(f));
  if (it == transfers().end()) return;
  WebResult r;
  r.status = f->status;
  if (f->numBytes > it->second.maxBytes) {
    r.error = "answer too large";
  } else {
    r.ok = true;
    r.body.assign(f->data, size_t(f->numBytes));
  }
  finish(f, std::move(r));
}

void onError(emscripten_fetch_t* f) {
  auto it = transfers().find(idOf(f));
  if (it == transfers().end()) return;
  WebResult r;
  r.status = f->status;
  if (f->status >= 100) {
    r.error = "HTTP " + std::to_string(f->status);
    if (f->numBytes <= it->second.maxBytes) r.body.assign(f->data, size_t(f->numBytes));
  } else {
    // The browser says only that no answer came: a time limit that ran out, or no
    // connection (a refused connection, an unknown host, an answer CORS keeps out).
    auto waited = std::chrono::steady_clock::now() - it->second.started;
    bool timedOut = it->second.timeoutMs > 0 && waited >= std::chrono::milliseconds(it->second.timeoutMs * 95 / 100);
    r.status = 0;
    r.error = timedOut ? "timeout" : "network error (no answer, or the server does not allow this page to read it)";
  }
  finish(f, std::move(r));
}

void onProgress(emscripten_fetch_t* f) {
  auto it = transfers().find(idOf(f));
  if (it == transfers().end()) return;
  uint64_t seen = f->dataOffset + f->numBytes;
  if (seen <= it->second.maxBytes && f->totalBytes <= it->second.maxBytes) return;
  uint64_t id = it->first;
  transfers().erase(it);
  stop(f);
  WebResult r;
  r.error = "answer too large";
  ended(id, std::move(r));
}

}  // namespace

bool start(uint64_t id, const std::string& url, const WebOptions& opts, std::string& error) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = unsigned(opts.totalTimeoutMs > 0 ? opts.totalTimeoutMs : 0);
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  attr.onprogress = onProgress;
  attr.userData = reinterpret_cast<void*>(uintptr_t(id));
  Transfer& t = transfers()[id];
  t.maxBytes = opts.maxBytes;
  t.timeoutMs = opts.totalTimeoutMs;
  t.started = std::chrono::steady_clock::now();
  emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
  // A request the browser refuses at once has ended (and been reported) already.
  auto it = transfers().find(id);
  if (it == transfers().end()) return true;
  if (!f) {
    transfers().erase(it);
    error = "cannot start a transfer";
    return false;
  }
  it->second.fetch = f;
  return true;
}

void advance() {}

void abort(uint64_t id) {
  auto it = transfers().find(id);
  if (it == transfers().end()) return;
  emscripten_fetch_t* f = it->second.fetch;
  transfers().erase(it);
  stop(f);
}

void shutdown() {
  auto all = std::move(transfers());
  transfers().clear();
  for (auto& [id, t] : all) stop(t.fetch);
}

}  // namespace eng::web::transport
