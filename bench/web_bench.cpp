// Cost of web::poll() per frame: idle (nothing in flight) versus requests in
// flight (1 and 4) against a loopback server that holds its answer back.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/web.h"

namespace {

using namespace std::chrono_literals;

// Loopback server (127.0.0.1, ephemeral port) whose /stall answer waits until
// released (at most 30 s, so shutting down never hangs).
class StallServer {
 public:
  StallServer() {
    svr_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait_for(lock, 30s, [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    port_ = svr_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { svr_.listen_after_bind(); });
    for (int i = 0; i < 500 && !svr_.is_running(); ++i) std::this_thread::sleep_for(1ms);
  }
  ~StallServer() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      released_ = true;
    }
    cv_.notify_all();
    svr_.stop();
    thread_.join();
  }
  bool ok() const { return port_ > 0 && svr_.is_running(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/stall"; }

 private:
  httplib::Server svr_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
};

void BM_WebPollIdle(benchmark::State& state) {
  eng::web::shutdown();
  for (auto _ : state) {
    eng::web::poll();
    benchmark::DoNotOptimize(eng::web::inFlight());
  }
}
BENCHMARK(BM_WebPollIdle);

void BM_WebPollStalledRequests(benchmark::State& state) {
  eng::log::setQuiet(true);
  StallServer server;
  if (!server.ok()) {
    state.SkipWithError("loopback server did not start");
    return;
  }
  eng::WebOptions opts;
  opts.totalTimeoutMs = 120000;  // never reached during the run
  // state.range(0) requests, each on its own connection (the server's pool has at least 8 threads).
  int done = 0;
  std::vector<uint64_t> ids;
  for (int64_t i = 0; i < state.range(0); ++i)
    ids.push_back(eng::web::get(server.url(), [&](const eng::WebResult&) { ++done; }, opts));
  // Let the connection open and the request go out before measuring.
  for (int i = 0; i < 50; ++i) {
    eng::web::poll();
    std::this_thread::sleep_for(1ms);
  }
  for (auto _ : state) {
    eng::web::poll();
    benchmark::DoNotOptimize(eng::web::inFlight());
  }
  if (done) state.SkipWithError("a stalled request completed during the run");
  for (uint64_t id : ids) eng::web::cancel(id);
  eng::web::shutdown();
  eng::log::setQuiet(false);
}
BENCHMARK(BM_WebPollStalledRequests)->Arg(1)->Arg(4);

}  // namespace
