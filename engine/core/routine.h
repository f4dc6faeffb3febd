// Resumable routines: C++20 coroutines owned by a component and resumed by the
// scene once per frame. A routine runs synchronously up to its first wait when
// started; it is destroyed (with its locals) when it finishes, when it is
// stopped, or when its component's object is deactivated or destroyed.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
// libc++ 13 (the browser build's) keeps the coroutine support in std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace eng::co
#else
#include <experimental/coroutine>
namespace eng::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace eng::co
#endif

namespace eng {

class Component;

struct RoutineState;  // scheduler bookkeeping

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Frame, Seconds, Until } wait = Wait::None;
    float until = 0;       // game time to wake at (Seconds)
    uint64_t frame = 0;    // frame counter to wake after (Frame)
    std::function<bool()> pred;
    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = nullptr; }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { if (h_) h_.destroy(); }
  Handle release() { auto h = h_; h_ = nullptr; return h; }

 private:
  Handle h_ = nullptr;
};

// co_await nextFrame();  co_await waitSeconds(0.5f);  co_await waitUntil([&]{ return done; });
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred && pred(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
inline NextFrame nextFrame() { return {}; }
inline WaitSeconds waitSeconds(float s) { return {s}; }
inline WaitUntil waitUntil(std::function<bool()> p) { return {std::move(p)}; }

// Identifies a started routine; stop it with Component::stopRoutine.
struct RoutineHandle {
  std::weak_ptr<RoutineState> state;
  bool running() const;
};

namespace routines {
// Scheduler entry points used by Component and the main loop.
RoutineHandle start(Component* owner, Routine r, const std::string& name);
void stop(const RoutineHandle& h);
void stopNamed(Component* owner, const std::string& name);
void stopAll(Component* owner);
void tick();  // resume every routine whose wait is over (main loop, once per frame)
size_t count();
// Marks a routine as endless background work (a flickering light): automation's
// wait-idle does not wait for it.
void setAmbient(const RoutineHandle& h, bool on);
// Routines that are waiting on time or frames (not on a condition) and not ambient.
size_t timedCount();
// The components that own a running routine that is not ambient.
std::vector<Component*> busyOwners();
// Seconds of game time until a routine next runs: 0 for one waiting for the
// next frame or on a condition (checked every frame), the rest of its wait
// for one waiting on time, infinity when none waits. `ambient` picks the
// ambient ones or all the others.
float quietFor(bool ambient);
void clear();
}  // namespace routines

}  // namespace eng
