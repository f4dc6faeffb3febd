/*
 * Exercises the engine's web request API against real loopback servers, without outside network
 * access. A request begins with web::get(), and its callback arrives from a later web::poll(), so
 * a test has to keep polling on its own thread while the server answers from others. The fixture
 * owns one plain HTTP server per test and wraps the start-and-poll cycle in fetch(); tests about
 * cancelling, ordering or shutdown call the API directly. The request state behind web:: is shared
 * by the whole process, which is why it is shut down after each test.
 */
#include "engine/platform/web.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/platform/log.h"

namespace {

using namespace std::chrono_literals;
namespace web = eng::web;

// A loopback HTTP server on an ephemeral port, served from its own thread.
class WebTestServer {
 public:
  WebTestServer() {
    svr_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    svr_.Get("/created", [](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content("made", "text/plain");
    });
    svr_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    svr_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the answer back until released (bounded, so stop() never hangs).
      std::unique_lock<std::mutex> lock(mu_);
      // The predicate is checked before sleeping, so a request that comes after release() is
      // answered at once. Without a release the answer goes out after 5 s, far beyond the 300 ms
      // limit used by the timeout test.
      cv_.wait_for(lock, 5s, [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    svr_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(1024 * 1024, 'x'), "application/octet-stream");  // Content-Length, not compressed
    });
    svr_.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
      // No total length is announced here, so a client can only count what arrives. The provider
      // is called again with a growing offset: 64 chunks of 16 KiB make 1 MiB, then done() ends
      // the body. With a 64 KiB limit, four chunks still fit and the fifth, reaching 80 KiB, goes
      // over.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 1024 * 1024) {
          sink.done();
          return true;
        }
        std::string chunk(16 * 1024, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // The body length comes from the path: /exact/65536 answers with 65536 bytes. This lets a test
    // sit exactly on a size limit.
    svr_.Get(R"(/exact/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'z'), "text/plain");
    });
    svr_.Get("/redirect-http", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello");
    });
    svr_.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    // Binding happens before the thread starts, so port_ is already settled when url() reads it
    // and needs no lock.
    port_ = svr_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { svr_.listen_after_bind(); });
    // Waits about half a second at most for the accept loop. Giving up is not reported here;
    // SetUp() checks running() instead, since a constructor cannot use ASSERT.
    for (int i = 0; i < 500 && !svr_.is_running(); ++i) std::this_thread::sleep_for(1ms);
  }
  // Order matters: release() first frees a handler still holding a /stall answer, then stop() ends
  // the accept loop, which lets join() return without sitting out the 5 s wait.
  ~WebTestServer() {
    release();
    svr_.stop();
    thread_.join();
  }
  void release() {
    {
      // The flag changes under the mutex so that a handler between testing it and going to sleep
      // cannot miss the notification.
      std::lock_guard<std::mutex> lock(mu_);
      released_ = true;
    }
    cv_.notify_all();
  }
  bool running() const { return port_ > 0 && svr_.is_running(); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server svr_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
};

void removeDir(const std::string& dir) {
  std::string cmd = "rm -rf '" + dir + "'";
  // A non-fatal failure, so the caller carries on with the rest of its cleanup.
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
}

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::log::setQuiet(true);
    ASSERT_TRUE(server_.running());
  }
  void TearDown() override {
    // Requests left over from a test hold callbacks that refer to locals of its finished body, so
    // they are dropped before the next test polls. This also runs before server_ is destroyed.
    web::shutdown();
    eng::log::setQuiet(false);
  }
  // Polls until pred() holds; bounded (10 s total), no timing assertions.
  template <class Pred>
  bool pollUntil(Pred pred) {
    for (int i = 0; i < 10000 && !pred(); ++i) {
      web::poll();
      std::this_thread::sleep_for(1ms);
    }
    // Asked once more so that the effect of the last poll counts. pred can therefore run again
    // after it has held, and must not change anything.
    return pred();
  }
  // Starts a GET and waits for its result.
  std::optional<eng::WebResult> fetch(const std::string& url, eng::WebOptions opts = {}) {
    std::optional<eng::WebResult> out;
    web::get(url, [&](const eng::WebResult& r) { out = r; }, opts);
    // An empty optional means that no callback came at all, while a failed request still yields a
    // result with ok false. Callers thus assert the optional first and then look at ok.
    if (!pollUntil([&] { return out.has_value(); })) return std::nullopt;
    return out;
  }
  WebTestServer server_;
};

TEST_F(WebTest, Success) {
  auto r = fetch(server_.url("/hello"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error;
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "hello");
  EXPECT_EQ(r->error, "");
  EXPECT_EQ(web::inFlight(), 0u);
  auto c = fetch(server_.url("/created"));
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->ok);
  EXPECT_EQ(c->status, 201);
}

TEST_F(WebTest, HttpErrorStatus) {
  auto r = fetch(server_.url("/no-such-page"));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->status, 404);
  EXPECT_EQ(r->error, "HTTP 404");
  auto f = fetch(server_.url("/fail"));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->ok);
  EXPECT_EQ(f->status, 500);
  EXPECT_EQ(f->error, "HTTP 500");
  EXPECT_EQ(f->body, "oops");  // the body is kept for error statuses
}

TEST_F(WebTest, ConnectionRefused) {
  // A port bound but not listening: connecting is refused, and nobody else can take it meanwhile.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Zeroing leaves the port at 0, which makes bind() pick a free one; getsockname() then reads
  // back which.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  int port = ntohs(addr.sin_port);
  auto r = fetch("http://127.0.0.1:" + std::to_string(port) + "/");
  // Closed only after the fetch, so the port stays taken during the attempt, and before the
  // asserts, which may return early.
  close(fd);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->status, 0);
  EXPECT_NE(r->error.find("connect"), std::string::npos) << r->error;
}

TEST_F(WebTest, StalledServerTimesOut) {
  eng::WebOptions opts;
  opts.connectTimeoutMs = 1000;
  // Connecting to loopback succeeds well within its own limit, so it is the total limit that ends
  // this request.
  opts.totalTimeoutMs = 300;
  auto r = fetch(server_.url("/stall"), opts);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->error, "timeout");
  EXPECT_EQ(r->body, "");
}

TEST_F(WebTest, OversizedAnswerIsAborted) {
  eng::WebOptions opts;
  opts.maxBytes = 64 * 1024;
  auto a = fetch(server_.url("/big"), opts);  // announced by Content-Length
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->ok);
  EXPECT_EQ(a->error, "answer too large");
  auto b = fetch(server_.url("/bigchunked"), opts);  // only noticed while receiving
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->ok);
  EXPECT_EQ(b->error, "answer too large");
  EXPECT_EQ(b->body, "");
  // Exactly maxBytes is fine, one more is not.
  auto exact = fetch(server_.url("/exact/" + std::to_string(opts.maxBytes)), opts);
  ASSERT_TRUE(exact);
  EXPECT_TRUE(exact->ok) << exact->error;
  EXPECT_EQ(exact->body.size(), opts.maxBytes);
  auto over = fetch(server_.url("/exact/" + std::to_string(opts.maxBytes + 1)), opts);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->error, "answer too large");
}

TEST_F(WebTest, OnlyHttpAndHttpsSchemes) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "javascript:alert(1)", ""}) {
    bool called = false;
    eng::WebResult got;
    web::get(url, [&](const eng::WebResult& r) {
      called = true;
      got = r;
    });
    EXPECT_FALSE(called) << "never from inside get()";
    // Even a URL refused outright counts as in flight until poll() delivers its result. One poll
    // is enough, as no network is involved.
    EXPECT_EQ(web::inFlight(), 1u);
    web::poll();
    EXPECT_TRUE(called) << url;
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.error, "unsupported URL scheme") << url;
  }
  // Upper-case scheme is still http.
  auto up = fetch("HTTP://127.0.0.1:" + server_.url("/hello").substr(17));
  ASSERT_TRUE(up);
  EXPECT_TRUE(up->ok) << up->error;
}

TEST_F(WebTest, RedirectsStayOnHttp) {
  auto ok = fetch(server_.url("/redirect-http"));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->ok) << ok->error;
  EXPECT_EQ(ok->body, "hello");
  // The scheme rule holds for the redirect target as well, with the same error as for a direct
  // request.
  auto bad = fetch(server_.url("/redirect-file"));
  ASSERT_TRUE(bad);
  EXPECT_FALSE(bad->ok);
  EXPECT_EQ(bad->error, "unsupported URL scheme");
}

TEST_F(WebTest, CancelledCallbackNeverRuns) {
  bool called = false;
  uint64_t id = web::get(server_.url("/stall"), [&](const eng::WebResult&) { called = true; });
  EXPECT_NE(id, 0u);
  // Gives the request time to get under way, so that cancel() meets a live transfer and not just a
  // queued one.
  for (int i = 0; i < 20; ++i) {
    web::poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(web::inFlight(), 1u);
  web::cancel(id);
  EXPECT_EQ(web::inFlight(), 0u);
  // Lets the server send its late answer; the polls that follow would deliver it if cancelling had
  // left the callback in place.
  server_.release();
  for (int i = 0; i < 50; ++i) {
    web::poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(called);
  web::cancel(id);      // twice is harmless
  web::cancel(987654);  // unknown too
}

TEST_F(WebTest, CallbacksMayStartAndCancelRequests) {
  // Two finished requests; the first one's callback cancels the second and starts a third.
  std::vector<std::string> order;
  // Captured by reference and filled in after the first get(). That works because callbacks wait
  // for poll(), by which time the id is set.
  uint64_t second = 0;
  web::get("bad://a", [&](const eng::WebResult&) {
    order.push_back("first");
    web::cancel(second);
    web::get(server_.url("/hello"), [&](const eng::WebResult& r) { order.push_back("third:" + r.body); });
  });
  second = web::get("bad://b", [&](const eng::WebResult&) { order.push_back("second"); });
  // Two entries are reached whether or not the cancel worked; the exact comparison below tells
  // "third:hello" from a stray "second".
  ASSERT_TRUE(pollUntil([&] { return order.size() >= 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third:hello"}));
  EXPECT_EQ(web::inFlight(), 0u);
}

TEST_F(WebTest, ManyConcurrentRequests) {
  int done = 0, ok = 0;
  for (int i = 0; i < 8; ++i)
    web::get(server_.url("/hello"), [&](const eng::WebResult& r) {
      ++done;
      ok += r.ok;
    });
  // Nothing has been polled yet, so all eight still count, even if the server has already answered
  // some.
  EXPECT_EQ(web::inFlight(), 8u);
  ASSERT_TRUE(pollUntil([&] { return done == 8; }));
  EXPECT_EQ(ok, 8);
}

TEST_F(WebTest, IdlePollAndShutdown) {
  web::poll();  // nothing in flight: returns at once
  bool called = false;
  web::get(server_.url("/stall"), [&](const eng::WebResult&) { called = true; });
  web::poll();
  web::shutdown();
  EXPECT_EQ(web::inFlight(), 0u);
  web::poll();
  EXPECT_FALSE(called);
  // Usable again after shutdown.
  auto r = fetch(server_.url("/hello"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok);
}

// HTTPS against a loopback TLS server with a throwaway self-signed certificate:
// refused as untrusted by default, fetched when that certificate is the CA.
TEST_F(WebTest, HttpsVerifiesCertificates) {
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
  GTEST_SKIP() << "cpp-httplib built without OpenSSL";
#else
  std::string tmpl = ::testing::TempDir() + "webtls_XXXXXX";
  // mkdtemp() replaces the six X characters in place, so tmpl holds the real folder name
  // afterwards.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::string dir = tmpl, cert = dir + "/cert.pem", key = dir + "/key.pem";
  // The certificate names the IP address because the URL uses it, and the trusted fetch must pass
  // the host check too. The key is left unencrypted so that the server can load it without a
  // passphrase.
  std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                    " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert +
                    "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    // GTEST_SKIP returns from the test, so the folder has to go first.
    removeDir(dir);
    GTEST_SKIP() << "openssl command not available";
  }
  httplib::SSLServer tls(cert.c_str(), key.c_str());
  ASSERT_TRUE(tls.is_valid());
  tls.Get("/secret", [](const httplib::Request&, httplib::Response& res) { res.set_content("tls ok", "text/plain"); });
  int port = tls.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread th([&] { tls.listen_after_bind(); });
  for (int i = 0; i < 500 && !tls.is_running(); ++i) std::this_thread::sleep_for(1ms);
  std::string url = "https://127.0.0.1:" + std::to_string(port) + "/secret";

  auto untrusted = fetch(url);
  eng::WebOptions opts;
  opts.caFile = cert;
  auto trusted = fetch(url, opts);
  // All cleanup comes before the checks: a failing ASSERT returns at once, and destroying th while
  // it is still joinable would terminate the process.
  web::shutdown();
  tls.stop();
  th.join();
  removeDir(dir);

  ASSERT_TRUE(untrusted);
  EXPECT_FALSE(untrusted->ok);
  // The connection is given up during the TLS handshake, before there is any HTTP status.
  EXPECT_EQ(untrusted->status, 0);
  EXPECT_FALSE(untrusted->error.empty());
  std::printf("[ web ] untrusted certificate: %s\n", untrusted->error.c_str());
  ASSERT_TRUE(trusted);
  EXPECT_TRUE(trusted->ok) << trusted->error;
  EXPECT_EQ(trusted->body, "tls ok");
#endif
}

// A failed request is silent in the log; its reason shows only with debug output on.
TEST_F(WebTest, FailuresAreSilentUnlessDebugging) {
  for (bool debug : {false, true}) {
    std::vector<std::string> messages;
    int id = eng::log::addListener([&](const std::string& m, const std::string&, eng::LogType) { messages.push_back(m); });
    eng::log::setDebug(debug);
    auto r = fetch(server_.url("/no-such-page"));
    // Debug output and the listener are undone before the asserts, so an early return neither
    // leaks the setting into later tests nor leaves a listener pointing at the dead messages
    // vector.
    eng::log::setDebug(false);
    eng::log::removeListener(id);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    if (!debug) {
      // The streamed message is evaluated only when the check fails, so front() is not reached on
      // an empty vector.
      EXPECT_TRUE(messages.empty()) << messages.front();
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("HTTP 404"), std::string::npos);
    }
  }
}

}  // namespace
