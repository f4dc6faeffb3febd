/*
 * Runs HTTP GETs through one curl multi handle held in a single function-local State. get() sets
 * up a Transfer and files it in the map, even when it failed to start; poll() lets curl work, has
 * collect() turn finished transfers into results, then takes each one out of the map and calls its
 * callback. A transfer therefore gives up its curl handle before its result is delivered. cancel()
 * and shutdown() drop entries without a callback.
 */
#include "engine/platform/web.h"

#include <curl/curl.h>

#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/log.h"

namespace eng::web {
namespace {

// Curl keeps raw pointers to this object and to errbuf while the handle lives, so a Transfer must
// not move or be destroyed before release(). That is why the map holds unique_ptrs.
struct Transfer {
  uint64_t id = 0;
  std::string url;
  CURL* easy = nullptr;  // null once finished (or never started)
  std::function<void(const WebResult&)> done;
  std::string body;
  size_t maxBytes = 0;
  bool tooLarge = false;
  bool finished = false;  // result is ready for delivery
  WebResult result;
  char errbuf[CURL_ERROR_SIZE] = {};
};

// For transfers in the map, a non-null easy handle is attached to multi and counted in active;
// release() undoes all three together.
struct State {
  bool curlReady = false;
  CURLM* multi = nullptr;
  uint64_t nextId = 1;
  std::map<uint64_t, std::unique_ptr<Transfer>> transfers;  // ordered: delivery in start order
  size_t active = 0;  // transfers attached to `multi`

  void release(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
      --active;
    }
  }
  // The order matters: easy handles first, then the multi handle, then curl's global state. The
  // fields are reset, so a second call does nothing and ensureCurl() can start again.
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

bool allowedScheme(const std::string& url) {
  std::string head;
  for (char c : url.substr(0, 8)) head += char(std::tolower(static_cast<unsigned char>(c)));
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Written as a subtraction so that the sum cannot overflow. With maxBytes 10 and 8 bytes stored,
  // a chunk of 3 exceeds the 2 left and aborts the transfer.
  if (n > t->maxBytes - t->body.size()) {  // body.size() <= maxBytes always holds
    t->tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  t->body.append(data, n);
  return n;
}

void finishEarly(Transfer& t, const std::string& error) {
  t.finished = true;
  t.result.ok = false;
  t.result.error = error;
}

void collect(State& s) {
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (!t) continue;
    // Copied now because the message is no longer valid once release() removes the handle.
    CURLcode rc = msg->data.result;
    WebResult& r = t->result;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (rc == CURLE_OK) {
      r.ok = r.status >= 200 && r.status < 300;
      if (!r.ok) r.error = "HTTP " + std::to_string(r.status);
      r.body = std::move(t->body);
    } else if (t->tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
      // Curl reports onWrite's refusal as a plain write error, so tooLarge is what tells it from
      // other failures; the second code comes from the announced size.
      r.error = "answer too large";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
      r.error = "timeout";
    } else if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
      r.error = "unsupported URL scheme";
    } else {
      r.error = curl_easy_strerror(rc);
      if (t->errbuf[0]) r.error += std::string(": ") + t->errbuf;
    }
    t->finished = true;
    s.release(*t);
  }
}

}  // namespace

uint64_t get(const std::string& url, std::function<void(const WebResult&)> done, WebOptions opts) {
  State& s = st();
  auto t = std::make_unique<Transfer>();
  t->id = s.nextId++;
  t->url = url;
  t->done = std::move(done);
  t->maxBytes = opts.maxBytes;
  uint64_t id = t->id;

  if (!allowedScheme(url)) {
    finishEarly(*t, "unsupported URL scheme");
  } else if (!ensureCurl(s) || !(t->easy = curl_easy_init())) {
    finishEarly(*t, "cannot start a transfer");
  } else {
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
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "escape-engine/1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
    // The Transfer is on the heap, so this pointer stays good when the unique_ptr moves into the
    // map below.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    if (!opts.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, opts.caFile.c_str());
    // Refuse early when the server announces a larger body.
    if (opts.maxBytes > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(opts.maxBytes));
    CURLMcode mc = curl_multi_add_handle(s.multi, e);
    if (mc != CURLM_OK) {
      // The handle was never attached or counted, so release() would be wrong here: it would lower
      // active.
      curl_easy_cleanup(e);
      t->easy = nullptr;
      finishEarly(*t, std::string("cannot start a transfer: ") + curl_multi_strerror(mc));
    } else {
      ++s.active;
    }
  }
  s.transfers.emplace(id, std::move(t));
  return id;
}

void poll() {
  State& s = st();
  if (s.transfers.empty()) return;
  if (s.active > 0) {
    int running = 0;
    CURLMcode mc = curl_multi_perform(s.multi, &running);
    if (mc != CURLM_OK) log::error(std::string("web: curl_multi_perform failed: ") + curl_multi_strerror(mc));
    collect(s);
  }
  // Ids are gathered first because callbacks may add or remove map entries. A request started by a
  // callback waits for the next poll(), even if it failed at once.
  std::vector<uint64_t> ready;
  for (auto& [id, t] : s.transfers)
    if (t->finished) ready.push_back(id);
  for (uint64_t id : ready) {
    // Look up again: an earlier callback may have cancelled this one.
    auto it = s.transfers.find(id);
    if (it == s.transfers.end()) continue;
    // Taken out of the map before the callback runs, so inFlight() no longer counts it and
    // cancelling its own id does nothing.
    std::unique_ptr<Transfer> t = std::move(it->second);
    s.transfers.erase(it);
    // A failed request is silent for the player and the log; the reason is developer detail.
    if (!t->result.ok) log::debug("web: GET " + t->url + " failed: " + t->result.error);
    if (t->done) t->done(t->result);
  }
}

size_t inFlight() { return st().transfers.size(); }

void cancel(uint64_t id) {
  State& s = st();
  auto it = s.transfers.find(id);
  if (it == s.transfers.end()) return;
  s.release(*it->second);
  s.transfers.erase(it);
}

void shutdown() { st().releaseAll(); }

}  // namespace eng::web
