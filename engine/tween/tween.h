// The tween facility: values animated over game time.
//
// A tween reads and writes its value through a getter and a setter that the
// caller supplies, so the facility knows nothing of images, rectangles or texts;
// the UI layer wraps those. Each tween is bound to a target:
//   key    the address of the element it animates; by-target operations
//          (tween::complete(key), tween::kill(key), ...) match on it;
//   life   the element's life handle (Object::lifeHandle(); a life token converts
//          to one). It is checked before every read and write; once the object
//          is gone (freed or marked for destruction) the tween dies silently
//          without touching it.
// A target may be "none": key nullptr and an empty handle, always alive, for
// plain values.
//
//   auto t = tween::to(img, img->lifeHandle(), getAlpha, setAlpha, 0.0f, 1.0f);
//   t->setEase(Ease::Linear)->setLoops(-1, LoopType::Yoyo)->setAutoKill(false);
//   t->onComplete([] { ... });
//
// Lifetime. A new tween plays at once (call pause() right after creating it to
// hold it). It takes its starting value when it first plays, after its delay;
// restart() goes back to that captured value, it does not read again. When it
// ends it is discarded (killed), unless setAutoKill(false) keeps it so that it
// can be restarted. A TweenPtr of a killed tween stays safe to use: every method
// becomes a no-op and the queries report it inactive.
//
// Time. tween::update(dt) advances every tween once per frame, on the main
// thread, in game time. Tweens advance in creation order, so of two tweens
// writing the same value the newer one wins. Callbacks run inside update() (or
// inside complete()/kill() when asked to) and may freely create, kill, restart
// or complete any tween, their own included. A tween created during update()
// first advances in the next frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace eng {

// Restart: every loop runs from the start value to the end value.
// Yoyo: odd loops run back from the end to the start, so "there and back" is
// Yoyo with 2 loops, and an even Yoyo count ends on the start value.
enum class LoopType { Restart, Yoyo };

// How a rotation tween reaches its end angle (degrees, positive counter-clockwise).
// Shortest:  by the shorter direction (at most half a turn); the setter may get
//            angles outside [0, 360), e.g. 350 -> 10 runs 350..370.
// Beyond360: by the plain numeric difference, so -270 -> 359.9 turns 629.9 degrees.
// Relative:  the given angle is an amount; end = starting angle + amount.
enum class RotateMode { Shortest, Beyond360, Relative };

// Characters shown in place of the not yet reached part of a text tween.
// All = upper-case and lower-case letters and digits.
enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals };

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;
using LifeToken = LifeHandle;  // what a tween checks its target with
using TweenCallback = std::function<void()>;

namespace tween {
SequencePtr sequence();
}

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- Settings. Each returns the tween for chaining. Set delay and loops before
  // the tween is added to a sequence: the sequence lays out its time on adding.

  TweenPtr setEase(Ease e);  // default kDefaultEase; no effect on a sequence
  // count >= 1, or -1 for endless (any negative count). Endless loops inside a
  // sequence play once.
  TweenPtr setLoops(int count, LoopType type = LoopType::Restart);
  TweenPtr setDelay(float seconds);  // waited once before the first play (and after restart)
  TweenPtr setAutoKill(bool on);     // true (default): discarded at its end; false: kept
  TweenPtr setSnap(bool on);         // round written values to integers (floats, angles, Vec2)

  // Called when playback begins after the delay: on the first play and again
  // after every restart.
  TweenPtr onStart(TweenCallback fn);
  // The end-of-loop action: called at the end of every loop, the last included,
  // when the value has just been set to that loop's end. May be set or cleared
  // (pass nullptr) at any time, also from inside itself.
  TweenPtr onStepComplete(TweenCallback fn);
  // Called once when the last loop ends, after the end-of-loop action.
  TweenPtr onComplete(TweenCallback fn);

  // --- Control. All are no-ops on a killed tween and on a tween inside a
  // sequence (the sequence drives it).

  void play();   // resumes a paused tween
  void pause();  // holds it where it is (from the end-of-loop action: on that loop's end)
  // Back to the captured starting value and playing from the start, the delay
  // included unless includeDelay is false. Replays a finished kept tween; a
  // tween that never played still takes its starting value when it first plays.
  void restart(bool includeDelay = true);
  // Jumps to the final value: the end value, or for Yoyo with an even loop count
  // the start value (where playing through would leave it); an endless tween
  // ends on the end value. A tween that had not played yet captures its start
  // now. withCallbacks runs the start action if playback had not begun, the
  // end-of-loop action once and the completion action (for a sequence also the
  // callbacks and the steps' actions passed on the way); without, none run.
  // Then it is discarded unless kept. No-op on a finished tween.
  void complete(bool withCallbacks = false);
  // Discards the tween where it stands (no callbacks), or with complete = true
  // after complete(true).
  void kill(bool complete = false);

  // --- State.

  bool isActive() const { return !dead_; }  // not killed nor discarded
  bool isPlaying() const { return !dead_ && !nested_ && playing_ && !finished_; }
  bool isComplete() const { return finished_; }  // played to its end (kept, or just discarded)
  bool isInSequence() const { return nested_; }
  bool isEndless() const { return loops_ < 0; }
  bool isSequence() const { return timeline_; }
  // Whether any action is set (start, end-of-loop or completion): playing it to
  // its end may do more than write its value.
  bool hasActions() const { return onStart_ || onStep_ || onComplete_; }
  // Writes the value a playing value tween will end on, as complete() would,
  // but leaves the tween as it is and runs nothing: what the element will show
  // once the tween has finished. For a state snapshot taken mid-animation; the
  // caller puts the live value back. A tween still waiting its delay takes its
  // starting value here. No-op on sequences and dead targets.
  void showEnd();
  int completedLoops() const { return loop_; }  // during play: loops finished so far
  float duration() const { return dur_; }       // of one loop, without the delay
  const void* targetKey() const { return key_; }

 protected:
  Tween(const void* key, LifeToken token, float duration);

  // Reads the starting value; called once, when the tween first plays.
  virtual void capture() {}
  // Writes the value at eased progress e (0 = start, 1 = end; beyond with
  // overshooting curves). The target was checked just before.
  virtual void apply(float e) { (void)e; }
  // Shows loop `loop` at time t within it (0..duration).
  virtual void render(int loop, float t, bool callbacks);
  // Shows the captured starting state (restart).
  virtual void rewind();
  // A new loop begins (after the end-of-loop action of the previous one).
  virtual void loopBegins() {}
  virtual void die();
  // Seconds of play before the tween next writes a value or runs an action
  // (0: it writes every frame). Only asked of playing tweens.
  virtual float quietFor() const;

  bool targetAlive() const { return !tracked_ || token_.alive(); }
  bool snapping() const { return snap_; }

 private:
  friend class Sequence;
  friend struct TweenCore;

  void advance(float dt, bool callbacks);
  void seekBack(float t);       // inside a sequence: back to time t of its own span
  float position() const;       // time since start, delay included (in a sequence)
  float span() const;           // delay + all loops (in a sequence)
  int loopCount() const;
  void fire(const TweenCallback& fn);
  // What render() does for a value tween: loop `loop` at time t, the target checked first.
  void showValue(int loop, float t) {
    float p = dur_ > 0 ? t / dur_ : 1;
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
    if (!targetAlive()) {
      die();
      return;
    }
    apply(easeAt(ease_, p));
  }

  const void* key_;
  LifeToken token_;
  bool tracked_;  // has a handle to check ("none" targets do not)

  float dur_;
  float delay_ = 0;
  Ease ease_ = kDefaultEase;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool autoKill_ = true;
  bool snap_ = false;

  float delayLeft_ = 0;
  float pos_ = 0;          // time within the current loop
  int loop_ = 0;           // current loop; the loop count once finished
  bool playing_ = true;
  bool begun_ = false;     // past the delay since the last (re)start
  bool started_ = false;   // starting value captured
  bool finished_ = false;
  bool dead_ = false;
  bool nested_ = false;    // owned and driven by a sequence
  bool timeline_ = false;  // a Sequence (renders its steps, not a value)
  unsigned gen_ = 0;       // bumped by restart/complete/kill, so a running step
                           // notices that a callback took over the tween
  // Last: the callbacks are the bulk of a tween and only touched at loop ends,
  // so the state read every frame shares as few cache lines as it can.
  TweenCallback onStart_, onStep_, onComplete_;
};

// A timeline of tweens, callbacks and intervals, played as one tween: it loops,
// pauses, completes, waits a delay and has actions and autoKill like any other.
// The tweens added to it stop running on their own and are driven by it; their
// own delays, loops and actions still apply within it. A sequence is laid out
// before it first plays: items added afterwards are ignored, and so are tweens
// that already played, were killed or belong to another sequence. Its time runs
// linearly (setEase has no effect on it). Looping with Restart puts every step
// back to its start value before each new loop; Yoyo plays the steps backwards.
class Sequence : public Tween {
 public:
  SequencePtr append(const TweenPtr& t);                 // after everything so far
  SequencePtr join(const TweenPtr& t);                   // with the previously added item
  SequencePtr insert(float at, const TweenPtr& t);       // at a time from the start
  SequencePtr appendCallback(TweenCallback fn);          // at the current end
  SequencePtr insertCallback(float at, TweenCallback fn);
  SequencePtr appendInterval(float seconds);             // extends the end

 protected:
  void render(int loop, float t, bool callbacks) override;
  void rewind() override;
  void loopBegins() override;
  void die() override;
  float quietFor() const override;  // through the gaps between its steps

 private:
  friend SequencePtr tween::sequence();
  Sequence();

  struct Item {
    float at;
    TweenPtr tween;      // a step, or
    TweenCallback fn;    // a callback
  };
  void place(float at, const TweenPtr& t, TweenCallback fn);
  void moveTo(float to, bool callbacks);
  SequencePtr self();

  std::vector<Item> items_;  // sorted by start time, insertion order among equals
  float cursor_ = 0;         // timeline position last shown
  bool fresh_ = true;        // at the start of a forward pass: callbacks at the cursor fire
  float lastAt_ = 0;         // start of the last added item, for join()
};

namespace tween {

// Value tweens from the current value (captured at first play) to `end`.
TweenPtr to(const void* key, LifeToken token, std::function<float()> get,
            std::function<void(float)> set, float end, float duration);
TweenPtr to(const void* key, LifeToken token, std::function<Vec2()> get,
            std::function<void(Vec2)> set, Vec2 end, float duration);
TweenPtr to(const void* key, LifeToken token, std::function<Color()> get,
            std::function<void(Color)> set, Color end, float duration);

// Rotation in degrees; see RotateMode. With Relative, `degrees` is the amount.
TweenPtr rotate(const void* key, LifeToken token, std::function<float()> get,
                std::function<void(float)> set, float degrees, float duration,
                RotateMode mode = RotateMode::Shortest);

// Swings the angle away by up to punchDegrees and back around the starting
// angle, `vibrato` times a second with a linearly fading amplitude, ending
// exactly on the starting angle. elasticity (0..1) scales the swings past the
// start to the other side: 0 never crosses the start, 1 swings fully across.
TweenPtr punchRotation(const void* key, LifeToken token, std::function<float()> get,
                       std::function<void(float)> set, float punchDegrees, float duration,
                       int vibrato = 10, float elasticity = 1);

// Text content from the current text S (captured at first play) to `end` (E).
// At eased progress p it shows the first round(p * len(E)) visible characters
// of E followed either by the rest of S beyond that point (ScrambleMode::None:
// typing out, or typing over S), or by random characters from the scramble set
// making the total length move from len(S) to len(E). At the end exactly E.
// With richText, lengths count visible characters and E's markup tags are
// applied rather than typed (rich::truncateVisible); the rest of S is shown
// without its tags. Snapping does not apply.
TweenPtr text(const void* key, LifeToken token, std::function<std::string()> get,
              std::function<void(const std::string&)> set, std::string end, float duration,
              bool richText = true, ScrambleMode scramble = ScrambleMode::None);

// An empty sequence, playing. Fill it before the next update(): an empty one
// simply ends there.
SequencePtr sequence();

// Advances every tween by dt seconds of game time. The engine calls it once per
// frame; a call from inside a tween callback is ignored.
void update(float dt);

// Tweens the facility holds: playing, paused, waiting their delay, or kept
// after finishing. Killed ones and the steps inside sequences do not count.
int activeCount();
// Tweens that are running now (not paused, not finished): the window loop idles when there are none.
int playingCount();
// Of those, the ones that will end by themselves (not endless loops): automation waits for them.
int finitePlayingCount();
// Visits every tween the facility holds (not the steps inside sequences).
void forEach(const std::function<void(Tween&)>& fn);
// Seconds of game time until a running tween next writes a value or runs an
// action: 0 while one animates, the rest of the wait while all are in a delay
// or between the steps of a sequence (the window loop sleeps through it), and
// infinity when none runs. `endless` picks the endless loops (decorative by
// nature: a window draws them at a lower rate) or all the others.
float quietFor(bool endless);

// Kills every tween at once, without callbacks (engine shutdown, tests).
void killAll();

// By-target operations: act on every tween whose target key is `key` (steps
// inside sequences are left to their sequence) and return how many they
// affected. A null key matches nothing.
int complete(const void* key, bool withCallbacks = false);  // unfinished ones, paused too
int restart(const void* key);                               // all, finished kept ones replay
int kill(const void* key, bool complete = false);           // all
int pause(const void* key);                                 // playing ones
int play(const void* key);                                  // paused unfinished ones

namespace detail {
// Hands a freshly made tween to the facility (used by the tween makers).
TweenPtr adopt(TweenPtr t);
// Random index below n for scrambled text.
unsigned randomBelow(unsigned n);
}  // namespace detail

}  // namespace tween
}  // namespace eng
