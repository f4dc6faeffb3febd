// How long a window sleeps between steps: through delays, the holds of a
// sequence and timed waits; endless decorative loops at 30 steps a second;
// anything else that moves, and the player's input, at 60.
#include <cmath>
#include <limits>

#include "engine/app/app.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "engine_fixture.h"

using namespace eng;

namespace {
constexpr float kNever = std::numeric_limits<float>::infinity();
float value = 0;
TweenPtr valueTween(float duration) {
  return tween::to(nullptr, LifeToken{}, [] { return value; }, [](float v) { value = v; }, 1.0f, duration);
}
// The lamp's flicker: a step of 0.1 s, a second's hold, a step, a hold, endlessly.
SequencePtr flicker(int loops, LoopType type = LoopType::Restart) {
  SequencePtr s = tween::sequence();
  s->append(valueTween(0.1f))->appendInterval(1.0f)->append(valueTween(0.1f))->appendInterval(1.0f);
  s->setLoops(loops, type);
  return s;
}
struct Waiter : Component {};

class FramePacingTest : public EngineTest {
 protected:
  void run(float seconds) {
    for (int i = 0; i < int(std::lround(seconds * 100)); ++i) frame(0.01f);
  }
};
}  // namespace

TEST_F(FramePacingTest, TweensSleepThroughDelaysAndHolds) {
  EXPECT_EQ(tween::quietFor(false), kNever);
  EXPECT_EQ(tween::quietFor(true), kNever);
  struct Step { float at; float finite; float endless; };
  // A finite tween with a delay of 0.5 s beside the endless flicker.
  valueTween(0.3f)->setDelay(0.5f);
  flicker(-1);
  const Step steps[] = {
      {0.05f, 0.45f, 0},       // the delay runs; the flicker's first step plays
      {0.30f, 0.20f, 0.80f},   // the flicker holds until its second step at 1.1 s
      {0.60f, 0, 0.50f},       // the delayed tween plays
      {1.15f, kNever, 0},      // it ended; the flicker's second step plays
      {1.70f, kNever, 0.50f},  // the rest of the loop (2.2 s), then it starts again
      {2.50f, kNever, 0.80f},  // second loop, holding
  };
  float now = 0;
  for (const Step& s : steps) {
    run(s.at - now);
    now = s.at;
    auto close = [](float a, float b) { return a == b || std::fabs(a - b) <= 0.011f; };
    EXPECT_PRED2(close, tween::quietFor(false), s.finite) << "at " << s.at;
    EXPECT_PRED2(close, tween::quietFor(true), s.endless) << "at " << s.at;
  }
}

TEST_F(FramePacingTest, ABackwardLoopWaitsForTheStepBehindIt) {
  flicker(2, LoopType::Yoyo);  // forward, then back: the second step at 1.1-1.2 s meets it first
  run(2.2f + 0.5f);            // backward, the timeline at 1.7 s
  EXPECT_NEAR(tween::quietFor(false), 0.5f, 0.011f);
  run(0.55f);                  // in the second step, going back
  EXPECT_EQ(tween::quietFor(false), 0);
}

TEST_F(FramePacingTest, PausedTweensAndRoutinesCountByWhatTheyWaitFor) {
  valueTween(1.0f)->pause();
  EXPECT_EQ(tween::quietFor(false), kNever) << "a paused tween writes nothing";
  auto* w = GameObject::create("W")->addComponent<Waiter>();
  frame();
  auto sleeper = []() -> Routine { co_await waitSeconds(0.5f); };
  auto every = []() -> Routine { for (;;) co_await nextFrame(); };
  RoutineHandle timed = w->startRoutine(sleeper());
  EXPECT_NEAR(routines::quietFor(false), 0.5f, 1e-4f);
  RoutineHandle ambient = w->startRoutine(every());
  routines::setAmbient(ambient, true);
  EXPECT_NEAR(routines::quietFor(false), 0.5f, 1e-4f);
  EXPECT_EQ(routines::quietFor(true), 0);
  routines::stop(timed);
  frame();
  EXPECT_EQ(routines::quietFor(false), kNever);
}

TEST_F(FramePacingTest, EndlessLoopsAloneRunAtHalfTheRate) {
  struct Case { const char* what; void (*make)(); bool afterInput; float expect; };
  const Case cases[] = {
      {"nothing to do: a look a few times a second", [] {}, false, 0.25f},
      {"the player's input", [] {}, true, 1.0f / 60},
      {"a puzzle's finite tween", [] { valueTween(1.0f); }, false, 1.0f / 60},
      {"an endless loop alone", [] { valueTween(1.0f)->setLoops(-1, LoopType::Yoyo); }, false, 1.0f / 30},
      {"an endless loop beside a finite tween", [] { valueTween(1.0f)->setLoops(-1); valueTween(1.0f); }, false, 1.0f / 60},
      {"a hold of the flicker", [] { flicker(-1)->setDelay(0.2f); }, false, 0.2f},
      {"a long delay", [] { valueTween(1.0f)->setDelay(3.0f); }, false, 0.25f},
  };
  for (const Case& c : cases) {
    tween::killAll();
    c.make();
    EXPECT_NEAR(app::untilNextStep(c.afterInput), c.expect, 1e-4f) << c.what;
  }
}
