// Transfers on libcurl's multi interface, pumped once per frame without waiting.
#include <curl/curl.h>

#include <map>
#include <memory>

#include "engine/platform/log.h"
#include "engine/platform/web_transport.h"

namespace eng::web::transport {
namespace {

// curl holds raw pointers to this struct (write target, private pointer, error buffer), so it must
// stay at one address until its easy handle is cleaned up; the map therefore stores it through
// unique_ptr.
struct Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  std::string body;
  size_t maxBytes = 0;
  bool tooLarge = false;
  char errbuf[CURL_ERROR_SIZE] = {};
};

struct State {
  bool curlReady = false;
  CURLM* multi = nullptr;
  std::map<uint64_t, std::unique_ptr<Transfer>> transfers;  // attached to `multi`

  // Detaches the handle from the multi before freeing it, as curl requires. The map entry is left
  // for the caller to erase.
  void release(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
  // Order matters: easy handles go first, then the multi they were attached to, then curl's global
  // state. The reset fields let ensureCurl() set everything up again.
  void releaseAll() {
    for (auto& kv : transfers) release(*kv.second);
    transfers.clear();
    if (multi) curl_multi_cleanup(multi);
    multi = nullptr;
    if (curlReady) curl_global_cleanup();
    curlReady = false;
  }
  ~State() { releaseAll(); }
};

State& st() {
  static State s;
  return s;
}

// Sets curl up on first use. The two steps are tracked separately, so after a failed
// curl_multi_init the next call retries only that step.
bool ensureCurl(State& s) {
  if (!s.curlReady) {
    CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK) {
      log::error(std::string("web: curl_global_init failed: ") + curl_easy_strerror(rc));
      return false;
    }
    s.curlReady = true;
  }
  if (!s.multi) s.multi = curl_multi_init();
  if (!s.multi) log::error("web: curl_multi_init failed");
  return s.multi != nullptr;
}

size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Compares with the room left, which cannot overflow as a sum could: with maxBytes 10 and 8
  // bytes held, a chunk of 3 exceeds the 2 left and is refused whole.
  if (n > t->maxBytes - t->body.size()) {  // body.size() <= maxBytes always holds
    // curl reports the refusal only as a write error; this flag lets collect() name the real
    // cause.
    t->tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  t->body.append(data, n);
  return n;
}

void collect(State& s) {
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (!t) continue;
    // Read now, because msg is no longer valid once release() has removed the handle.
    CURLcode rc = msg->data.result;
    WebResult r;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
    // CURLE_OK means only that the exchange completed: a 404 arrives here too, with ok false,
    // error "HTTP 404" and its body kept.
    if (rc == CURLE_OK) {
      r.ok = r.status >= 200 && r.status < 300;
      if (!r.ok) r.error = "HTTP " + std::to_string(r.status);
      r.body = std::move(t->body);
    } else if (t->tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
      r.error = "answer too large";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
      r.error = "timeout";
    } else if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
      r.error = "unsupported URL scheme";
    } else {
      r.error = curl_easy_strerror(rc);
      if (t->errbuf[0]) r.error += std::string(": ") + t->errbuf;
    }
    // Copied out because the erase below destroys t.
    uint64_t id = t->id;
    s.release(*t);
    s.transfers.erase(id);
    ended(id, std::move(r));
  }
}

}  // namespace

// A transfer enters the map only after every step has worked. On failure ended() is not called, so
// the caller must complete the request from the returned error.
bool start(uint64_t id, const std::string& url, const WebOptions& opts, std::string& error) {
  State& s = st();
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->maxBytes = opts.maxBytes;
  if (!ensureCurl(s) || !(t->easy = curl_easy_init())) {
    error = "cannot start a transfer";
    return false;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, opts.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, opts.totalTimeoutMs);
  // Keeps curl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "escape-engine/1");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  // collect() gets the Transfer back from the finished handle through this pointer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
  if (!opts.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, opts.caFile.c_str());
  // Refuse early when the server announces a larger body.
  if (opts.maxBytes > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(opts.maxBytes));
  CURLMcode mc = curl_multi_add_handle(s.multi, e);
  if (mc != CURLM_OK) {
    // Freed by hand: Transfer has no destructor, and release() does not fit a handle that was
    // never attached.
    curl_easy_cleanup(e);
    error = std::string("cannot start a transfer: ") + curl_multi_strerror(mc);
    return false;
  }
  s.transfers.emplace(id, std::move(t));
  return true;
}

void advance() {
  State& s = st();
  // Also guards the call below: a non-empty map means ensureCurl() has made the multi.
  if (s.transfers.empty()) return;
  int running = 0;
  CURLMcode mc = curl_multi_perform(s.multi, &running);
  if (mc != CURLM_OK) log::error(std::string("web: curl_multi_perform failed: ") + curl_multi_strerror(mc));
  // Runs even after an error above, so transfers that did finish are still reported.
  collect(s);
}

void abort(uint64_t id) {
  State& s = st();
  auto it = s.transfers.find(id);
  if (it == s.transfers.end()) return;
  s.release(*it->second);
  s.transfers.erase(it);
}

void shutdown() { st().releaseAll(); }

}  // namespace eng::web::transport
