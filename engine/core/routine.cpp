/*
 * Keeps a list of started coroutines and, on each tick, resumes those whose wait is over. An
 * awaitable writes what it waits for into the coroutine's promise as it suspends; tick reads that
 * back through ready, and resume runs the code to its next wait. Stopping sets a dead flag, and
 * the shared ticking flag decides whether the frame is destroyed at once or left to the sweep that
 * ends tick. Neither the list nor the flag is locked, so calls belong on one thread.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"

namespace eng {

struct RoutineState {
  Weak<Component> owner;
  // Only compared, never dereferenced: stopNamed and stopAll match on it without resolving owner.
  const void* ownerKey = nullptr;
  std::string name;
  Routine::Handle h;
  bool dead = false;
  bool ambient = false;  // endless background work that automation does not wait for
};

namespace {
std::vector<std::shared_ptr<RoutineState>>& all() {
  static std::vector<std::shared_ptr<RoutineState>> v;
  return v;
}
bool ticking = false;

void kill(RoutineState& s) {
  if (s.dead) return;
  s.dead = true;
  // Never destroy a frame that is executing right now (a routine stopping
  // itself): the tick destroys it after it suspends.
  if (s.h && !ticking) {
    s.h.destroy();
    s.h = nullptr;
  }
}

void resume(const std::shared_ptr<RoutineState>& s) {
  auto& p = s->h.promise();
  // Cleared before resuming, because the next awaitable writes its own wait here while h.resume()
  // runs.
  p.wait = Routine::promise_type::Wait::None;
  // Saved and restored rather than set to false: a routine may start another, and the outer frame
  // is still executing when the inner one returns.
  bool was = ticking;
  ticking = true;
  s->h.resume();
  ticking = was;
  if (s->h.done()) s->dead = true;
  if (s->dead && !ticking) {
    s->h.destroy();
    s->h = nullptr;
  }
}

bool ready(RoutineState& s) {
  auto& p = s.h.promise();
  using W = Routine::promise_type::Wait;
  switch (p.wait) {
    case W::None: return true;
    // Strictly greater, so a wait begun in frame 10 ends in frame 11 at the earliest, even if
    // checked again in frame 10.
    case W::Frame: return time::frameCount() > p.frame;
    case W::Seconds: return time::now() >= p.until - 1e-6f;
    case W::Until: return !p.pred || p.pred();
  }
  return true;
}
}  // namespace

// Returns normally after logging, so the coroutine goes on to its final suspend, done() turns true
// and only this routine ends.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::write(LogType::Exception, std::string("Routine failed: ") + e.what());
  } catch (...) {
    log::write(LogType::Exception, "Routine failed");
  }
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::promise_type::Wait::Frame;
  h.promise().frame = time::frameCount();
}
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::promise_type::Wait::Seconds;
  h.promise().until = time::now() + seconds;
}
void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  h.promise().wait = Routine::promise_type::Wait::Until;
  // await_ready has already tried the predicate once; from here ready polls it. An empty predicate
  // suspends too, then counts as ready at the next check.
  h.promise().pred = std::move(pred);
}

bool RoutineHandle::running() const {
  auto s = state.lock();
  return s && !s->dead;
}

namespace routines {

RoutineHandle start(Component* owner, Routine r, const std::string& name) {
  auto s = std::make_shared<RoutineState>();
  s->owner = owner;
  s->ownerKey = owner;
  s->name = name;
  s->h = r.release();
  if (!s->h) return {};
  // Listed before it first runs, so that a routine stopping itself by name or owner in its first
  // step is found.
  all().push_back(s);
  // Runs at once up to its first wait.
  bool was = ticking;
  ticking = true;
  s->h.resume();
  ticking = was;
  if (s->h.done()) s->dead = true;
  if (s->dead && !ticking) {
    s->h.destroy();
    s->h = nullptr;
  }
  return {s};
}

void stop(const RoutineHandle& h) {
  if (auto s = h.state.lock()) kill(*s);
}

void stopNamed(Component* owner, const std::string& name) {
  for (auto& s : all())
    if (s->ownerKey == owner && s->name == name) kill(*s);
}

void stopAll(Component* owner) {
  for (auto& s : all())
    if (s->ownerKey == owner) kill(*s);
}

void tick() {
  // Snapshot: routines may start or stop routines while running.
  auto snapshot = all();
  for (auto& s : snapshot) {
    if (s->dead) continue;
    // Checked before ready, so a condition is not evaluated once its owner is gone or inactive.
    if (!s->owner.get() || !s->owner.get()->isActiveAndEnabled()) {
      kill(*s);
      continue;
    }
    if (ready(*s)) resume(s);
  }
  // Reap dead routines (frames of routines that stopped themselves are freed here).
  auto& v = all();
  // A handle does not own its frame, so each frame must be destroyed before its entry is erased or
  // it would leak.
  for (auto& s : v)
    if (s->dead && s->h) {
      s->h.destroy();
      s->h = nullptr;
    }
  v.erase(std::remove_if(v.begin(), v.end(), [](auto& s) { return s->dead; }), v.end());
}

size_t count() {
  size_t n = 0;
  for (auto& s : all()) n += !s->dead;
  return n;
}

void setAmbient(const RoutineHandle& h, bool on) {
  if (auto s = h.state.lock()) s->ambient = on;
}

size_t timedCount() {
  using W = Routine::promise_type::Wait;
  size_t n = 0;
  for (auto& s : all())
    if (!s->dead && !s->ambient && s->h && s->h.promise().wait != W::Until) ++n;
  return n;
}

std::vector<Component*> busyOwners() {
  std::vector<Component*> out;
  for (auto& s : all())
    if (!s->dead && !s->ambient)
      if (Component* c = s->owner.get()) out.push_back(c);
  return out;
}

float quietFor(bool ambient) {
  using W = Routine::promise_type::Wait;
  float q = std::numeric_limits<float>::infinity();
  for (auto& s : all()) {
    if (s->dead || !s->h || s->ambient != ambient) continue;
    const auto& p = s->h.promise();
    // A wait until 5.0 seen at 3.5 gives 1.5; an overdue one is held at 0 instead of going
    // negative.
    q = std::min(q, p.wait == W::Seconds ? std::max(p.until - time::now(), 0.0f) : 0.0f);
  }
  return q;
}

// Destroys frames without looking at ticking, unlike kill, so call it only from outside a running
// routine.
void clear() {
  for (auto& s : all()) {
    s->dead = true;
    if (s->h) { s->h.destroy(); s->h = nullptr; }
  }
  all().clear();
}

}  // namespace routines
}  // namespace eng
