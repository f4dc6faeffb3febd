#include "engine/tween/tween.h"

#include <algorithm>
#include <limits>
#include <random>

namespace eng {

// The facility's state and the operations that reach into tweens.
struct TweenCore {
  struct Registry {
    std::vector<TweenPtr> list;  // top-level tweens in creation order
    bool updating = false;
    bool dirty = false;          // something died or went into a sequence
    std::minstd_rand rng{0x5eed};
  };
  static Registry& reg() {
    static Registry r;
    return r;
  }

  static bool gone(const Tween& t) { return t.dead_ || t.nested_; }

  static void step(Tween& t, float dt) {
    if (gone(t)) return;
    // The common frame of a running value tween: inside a loop, no callback due.
    // The same as advance() does for it, without the calls around it.
    if (t.playing_ && !t.finished_ && t.begun_ && t.delayLeft_ <= 0 && !t.timeline_) {
      const float pos = t.pos_ + dt;
      if (pos < t.dur_) {
        t.pos_ = pos;
        t.showValue(t.loop_, pos);
        return;
      }
    }
    if (!t.playing_ || t.finished_ || t.delayLeft_ > 0) {
      // Nothing is written now, but a dead target still ends the tween so that
      // paused and kept tweens of destroyed objects do not pile up.
      if (t.tracked_ && !t.targetAlive()) {
        t.die();
        return;
      }
      if (!t.playing_ || t.finished_) return;
    }
    t.advance(dt, true);
  }

  // Drops dead and nested tweens from the list. The dropped handles are released
  // only after the list is consistent again: releasing one may run destructors of
  // captured objects, which may make or kill tweens.
  static void compact() {
    auto& r = reg();
    if (!r.dirty) return;
    r.dirty = false;
    std::vector<TweenPtr> dropped;
    size_t w = 0;
    for (size_t i = 0; i < r.list.size(); ++i) {
      if (gone(*r.list[i])) {
        dropped.push_back(std::move(r.list[i]));
      } else {
        if (w != i) r.list[w] = std::move(r.list[i]);
        ++w;
      }
    }
    r.list.resize(w);
  }

  // Runs f on a snapshot of the tweens of `key`, so f may change the list.
  template <class F>
  static int forKey(const void* key, F&& f) {
    if (!key) return 0;
    std::vector<TweenPtr> hits;
    for (auto& t : reg().list)
      if (!gone(*t) && t->key_ == key) hits.push_back(t);
    int n = 0;
    for (auto& t : hits)
      if (!t->dead_ && f(*t)) ++n;
    return n;
  }

  static bool finished(const Tween& t) { return t.finished_; }
  static bool playing(const Tween& t) { return t.playing_; }
  static void die(Tween& t) { t.die(); }
  static float quiet(const Tween& t) { return t.quietFor(); }
};

// ---------------------------------------------------------------- Tween

Tween::Tween(const void* key, LifeToken token, float duration)
    : key_(key), token_(std::move(token)), tracked_(token_.tracked()),
      dur_(std::max(duration, 0.0f)) {}

TweenPtr Tween::setEase(Ease e) {
  ease_ = e;
  return shared_from_this();
}

TweenPtr Tween::setLoops(int count, LoopType type) {
  loops_ = count < 0 ? -1 : std::max(count, 1);
  loopType_ = type;
  return shared_from_this();
}

TweenPtr Tween::setDelay(float seconds) {
  delay_ = std::max(seconds, 0.0f);
  if (!begun_) delayLeft_ = delay_;
  return shared_from_this();
}

TweenPtr Tween::setAutoKill(bool on) {
  autoKill_ = on;
  return shared_from_this();
}

TweenPtr Tween::setSnap(bool on) {
  snap_ = on;
  return shared_from_this();
}

TweenPtr Tween::onStart(TweenCallback fn) {
  if (!dead_) onStart_ = std::move(fn);
  return shared_from_this();
}

TweenPtr Tween::onStepComplete(TweenCallback fn) {
  if (!dead_) onStep_ = std::move(fn);
  return shared_from_this();
}

TweenPtr Tween::onComplete(TweenCallback fn) {
  if (!dead_) onComplete_ = std::move(fn);
  return shared_from_this();
}

void Tween::play() {
  if (!dead_ && !nested_) playing_ = true;
}

void Tween::pause() {
  if (!dead_ && !nested_) playing_ = false;
}

void Tween::restart(bool includeDelay) {
  if (dead_ || nested_) return;
  auto keep = shared_from_this();
  ++gen_;
  finished_ = false;
  begun_ = false;
  loop_ = 0;
  pos_ = 0;
  delayLeft_ = includeDelay ? delay_ : 0;
  playing_ = true;
  if (started_) rewind();
}

void Tween::complete(bool withCallbacks) {
  if (dead_ || nested_ || finished_) return;
  auto keep = shared_from_this();
  const unsigned g = ++gen_;
  delayLeft_ = 0;
  if (!begun_) {
    begun_ = true;
    if (!started_) {
      started_ = true;
      if (!targetAlive()) {
        die();
        return;
      }
      capture();
    }
    if (withCallbacks) {
      fire(onStart_);
      if (g != gen_ || dead_) return;
    }
  }
  // An endless tween stops at the end of a forward pass.
  const int n = loops_ < 0 ? 1 : loopCount();
  finished_ = true;
  loop_ = n;
  pos_ = 0;
  render(n - 1, dur_, withCallbacks);
  if (g != gen_ || dead_) return;
  if (withCallbacks) {
    fire(onStep_);
    if (g != gen_ || dead_) return;
    fire(onComplete_);
    if (g != gen_ || dead_) return;
  }
  if (autoKill_) die();
}

void Tween::kill(bool complete) {
  if (dead_ || nested_) return;
  auto keep = shared_from_this();
  if (complete) {
    this->complete(true);
    if (dead_) return;
  }
  die();
}

void Tween::render(int loop, float t, bool) { showValue(loop, t); }

void Tween::showEnd() {
  if (dead_ || timeline_ || !targetAlive()) return;
  const int n = loops_ < 0 ? 1 : loopCount();
  const int last = n - 1;
  // An even Yoyo ends on its start value; one that never played has not taken
  // it yet, and its element still shows it.
  const bool endsOnStart = loopType_ == LoopType::Yoyo && last % 2 == 1;
  if (!started_) {
    if (endsOnStart) return;
    // Taken now, as complete() would take it: a tween still waiting its delay
    // starts from the value its element shows at this moment.
    started_ = true;
    capture();
  }
  apply(easeAt(ease_, endsOnStart ? 0.0f : 1.0f));
}

void Tween::rewind() {
  if (!targetAlive()) {
    die();
    return;
  }
  apply(0);
}

float Tween::quietFor() const {
  if (delayLeft_ > 0) return delayLeft_;
  return 0;
}

void Tween::die() {
  if (dead_) return;
  dead_ = true;
  ++gen_;
  TweenCore::reg().dirty = true;
  // Callbacks often capture handles; dropping them breaks cycles. A callback
  // that is running right now runs from a copy (fire), so this is safe.
  onStart_ = nullptr;
  onStep_ = nullptr;
  onComplete_ = nullptr;
}

void Tween::fire(const TweenCallback& fn) {
  if (!fn) return;
  TweenCallback copy = fn;  // fn may be replaced or cleared while it runs
  copy();
}

int Tween::loopCount() const {
  if (loops_ < 0) return nested_ ? 1 : -1;
  return loops_;
}

float Tween::span() const {
  const int n = loopCount();
  return delay_ + dur_ * static_cast<float>(n < 0 ? 1 : n);
}

float Tween::position() const {
  if (finished_) return span();
  return (delay_ - delayLeft_) + static_cast<float>(loop_) * dur_ + pos_;
}

void Tween::advance(float dt, bool callbacks) {
  if (dead_ || finished_) return;
  const unsigned g = gen_;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  if (!begun_) {
    begun_ = true;
    if (!started_) {
      started_ = true;
      if (!targetAlive()) {
        die();
        return;
      }
      capture();
    }
    if (callbacks) {
      fire(onStart_);
      if (g != gen_ || dead_) return;
    }
  }
  const int n = loopCount();
  pos_ += dt;
  for (;;) {
    if (pos_ < dur_) {
      render(loop_, pos_, callbacks);
      return;
    }
    render(loop_, dur_, callbacks);
    if (g != gen_ || dead_) return;
    ++loop_;
    const bool last = n > 0 && loop_ >= n;
    if (last) {
      finished_ = true;
      pos_ = 0;
    } else {
      pos_ = dur_ > 0 ? pos_ - dur_ : 0;
    }
    if (callbacks) {
      fire(onStep_);
      if (g != gen_ || dead_) return;
    }
    if (last) {
      if (callbacks) {
        fire(onComplete_);
        if (g != gen_ || dead_) return;
      }
      if (autoKill_ && !nested_) die();
      return;
    }
    loopBegins();
    if (g != gen_ || dead_) return;
    if (dur_ <= 0 && n < 0) return;     // endless and instant: one loop per frame
    if (!nested_ && !playing_) {  // paused by its end-of-loop action:
      pos_ = 0;                     // the rest of this frame does not count
      return;
    }
  }
}

void Tween::seekBack(float t) {
  if (dead_) return;
  finished_ = false;
  const float d = t - delay_;
  if (d <= 0) {
    delayLeft_ = -d;
    loop_ = 0;
    pos_ = 0;
    begun_ = false;  // its start action runs again when the sequence replays it
    if (started_) rewind();
    return;
  }
  delayLeft_ = 0;
  const int n = loopCount();
  loop_ = dur_ > 0 ? std::min(static_cast<int>(d / dur_), n - 1) : n - 1;
  pos_ = std::min(d - static_cast<float>(loop_) * dur_, dur_);
  render(loop_, pos_, false);
}

// ---------------------------------------------------------------- Sequence

Sequence::Sequence() : Tween(nullptr, LifeToken{}, 0) {
  ease_ = Ease::Linear;
  timeline_ = true;
}

SequencePtr Sequence::self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

void Sequence::place(float at, const TweenPtr& t, TweenCallback fn) {
  // Laid out before the first play only; a sequence inside another one is
  // already laid out (this also rules out cycles).
  if (dead_ || started_ || nested_) return;
  if (t) {
    if (t.get() == this || t->dead_ || t->nested_ || t->started_) return;
    t->nested_ = true;
    TweenCore::reg().dirty = true;
  }
  at = std::max(at, 0.0f);
  const float end = at + (t ? t->span() : 0);
  auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                              [](float a, const Item& it) { return a < it.at; });
  items_.insert(pos, Item{at, t, std::move(fn)});
  lastAt_ = at;
  dur_ = std::max(dur_, end);
}

SequencePtr Sequence::append(const TweenPtr& t) {
  if (t) place(dur_, t, nullptr);
  return self();
}

SequencePtr Sequence::join(const TweenPtr& t) {
  if (t) place(lastAt_, t, nullptr);
  return self();
}

SequencePtr Sequence::insert(float at, const TweenPtr& t) {
  if (t) place(at, t, nullptr);
  return self();
}

SequencePtr Sequence::appendCallback(TweenCallback fn) {
  if (fn) place(dur_, nullptr, std::move(fn));
  return self();
}

SequencePtr Sequence::insertCallback(float at, TweenCallback fn) {
  if (fn) place(at, nullptr, std::move(fn));
  return self();
}

SequencePtr Sequence::appendInterval(float seconds) {
  if (!dead_ && !started_ && !nested_) {
    lastAt_ = dur_;
    dur_ += std::max(seconds, 0.0f);
  }
  return self();
}

void Sequence::render(int loop, float t, bool callbacks) {
  const bool back = loopType_ == LoopType::Yoyo && loop % 2 == 1;
  moveTo(back ? dur_ - t : t, callbacks);
}

void Sequence::rewind() {
  moveTo(0, false);
  fresh_ = true;
}

void Sequence::loopBegins() {
  if (loopType_ == LoopType::Restart) rewind();
}

float Sequence::quietFor() const {
  if (delayLeft_ > 0 || !begun_) return delayLeft_ > 0 ? delayLeft_ : 0;
  // Where the timeline stands and which way it runs in this loop.
  const bool back = loopType_ == LoopType::Yoyo && loop_ % 2 == 1;
  const float t = back ? dur_ - pos_ : pos_;
  float next = std::max(dur_ - pos_, 0.0f);  // the loop ends: actions, a rewind
  for (const Item& it : items_) {
    const Tween* w = it.tween.get();
    if (w && w->dead_) continue;
    const float start = it.at, end = it.at + (w ? w->span() : 0);
    if (!back) {
      if (start > t) next = std::min(next, start - t);
      else if (w ? !w->finished_ : fresh_ && start == t) return 0;  // running, or due now
    } else {
      if (w ? (end < t) : (start < t)) next = std::min(next, t - (w ? end : start));
      else if (w && start < t && w->position() > 0) return 0;  // being put back
    }
  }
  return next;
}

void Sequence::die() {
  if (dead_) return;
  Tween::die();
  for (auto& it : items_) {
    if (it.tween) it.tween->die();
    it.fn = nullptr;
  }
}

// Shows timeline time `to`. Forwards, steps are driven in start order and the
// callbacks in (cursor, to] fire; backwards, steps are put back in reverse
// order and the callbacks in [to, cursor) fire. Any callback may take over the
// sequence (restart, kill...), so each one is followed by a check.
void Sequence::moveTo(float to, bool callbacks) {
  const unsigned g = gen_;
  const float from = cursor_;
  const bool fresh = fresh_;
  cursor_ = to;
  fresh_ = false;
  if (to >= from) {
    for (size_t i = 0; i < items_.size(); ++i) {
      Item& it = items_[i];
      if (it.at > to) break;
      if (it.tween) {
        Tween& w = *it.tween;
        if (w.dead_) continue;
        const float span = w.span();
        const float local = std::min(to - it.at, span);
        const float at = w.position();
        if (local > at || (!w.finished_ && (!w.begun_ || local >= span))) {
          // At the step's end push it well past, so rounding in position()
          // cannot leave it a hair short of finishing.
          w.advance(local >= span ? span : local - at, callbacks);
        }
      } else if (callbacks && (it.at > from || (fresh && it.at == from))) {
        TweenCallback fn = it.fn;  // the item may be cleared while it runs
        if (fn) fn();
      }
      if (g != gen_ || dead_) return;
    }
  } else {
    for (size_t i = items_.size(); i-- > 0;) {
      Item& it = items_[i];
      if (it.at > from) continue;
      if (it.tween) {
        Tween& w = *it.tween;
        if (w.dead_) continue;
        const float local = std::clamp(to - it.at, 0.0f, w.span());
        if (local < w.position()) w.seekBack(local);
      } else if (callbacks && it.at < from && it.at >= to) {
        TweenCallback fn = it.fn;
        if (fn) fn();
      }
      if (g != gen_ || dead_) return;
    }
  }
}

// ---------------------------------------------------------------- facility

namespace tween {

TweenPtr detail::adopt(TweenPtr t) {
  TweenCore::reg().list.push_back(t);
  return t;
}

unsigned detail::randomBelow(unsigned n) {
  if (n == 0) return 0;
  return static_cast<unsigned>(TweenCore::reg().rng() % n);
}

SequencePtr sequence() {
  SequencePtr s(new Sequence());
  detail::adopt(s);
  return s;
}

void update(float dt) {
  auto& r = TweenCore::reg();
  if (r.updating) return;
  r.updating = true;
  dt = std::max(dt, 0.0f);  // time never runs backwards
  // By index, over the tweens that existed when the frame began: callbacks may
  // append to the list (reallocating it), and nothing is removed until the end.
  const size_t n = r.list.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = r.list[i].get();
    TweenCore::step(*t, dt);
  }
  r.updating = false;
  TweenCore::compact();
}

int activeCount() {
  int n = 0;
  for (auto& t : TweenCore::reg().list)
    if (!TweenCore::gone(*t)) ++n;
  return n;
}

int playingCount() {
  int n = 0;
  for (auto& t : TweenCore::reg().list)
    if (!TweenCore::gone(*t) && t->isPlaying()) ++n;
  return n;
}

int finitePlayingCount() {
  int n = 0;
  for (auto& t : TweenCore::reg().list)
    if (!TweenCore::gone(*t) && t->isPlaying() && !t->isEndless()) ++n;
  return n;
}

void forEach(const std::function<void(Tween&)>& fn) {
  std::vector<TweenPtr> all;
  for (auto& t : TweenCore::reg().list)
    if (!TweenCore::gone(*t)) all.push_back(t);
  for (auto& t : all)
    if (t->isActive()) fn(*t);
}

float quietFor(bool endless) {
  float q = std::numeric_limits<float>::infinity();
  for (auto& t : TweenCore::reg().list)
    if (!TweenCore::gone(*t) && t->isPlaying() && t->isEndless() == endless) q = std::min(q, TweenCore::quiet(*t));
  return q;
}

void killAll() {
  auto& r = TweenCore::reg();
  if (r.updating) {
    // The frame loop is walking the list: mark now, drop at its end.
    std::vector<TweenPtr> all = r.list;
    for (auto& t : all) TweenCore::die(*t);
    return;
  }
  std::vector<TweenPtr> all;
  all.swap(r.list);
  for (auto& t : all) TweenCore::die(*t);
}

int complete(const void* key, bool withCallbacks) {
  return TweenCore::forKey(key, [&](Tween& t) {
    if (TweenCore::finished(t)) return false;
    t.complete(withCallbacks);
    return true;
  });
}

int restart(const void* key) {
  return TweenCore::forKey(key, [](Tween& t) {
    t.restart();
    return true;
  });
}

int kill(const void* key, bool complete) {
  return TweenCore::forKey(key, [&](Tween& t) {
    t.kill(complete);
    return true;
  });
}

int pause(const void* key) {
  return TweenCore::forKey(key, [](Tween& t) {
    if (TweenCore::finished(t) || !TweenCore::playing(t)) return false;
    t.pause();
    return true;
  });
}

int play(const void* key) {
  return TweenCore::forKey(key, [](Tween& t) {
    if (TweenCore::finished(t) || TweenCore::playing(t)) return false;
    t.play();
    return true;
  });
}

}  // namespace tween
}  // namespace eng
