#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/rich_text.h"

namespace {

using namespace eng;

// Frame steps and durations are binary fractions, so accumulated times are exact
// and loop ends fall on frames.
constexpr float kFrame = 1.0f / 64;

void run(float seconds) {
  const int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) tween::update(kFrame);
}

// A plain value with a write counter.
struct Prop {
  float v = 0;
  int writes = 0;
  std::function<float()> get() {
    return [this] { return v; };
  }
  std::function<void(float)> set() {
    return [this](float x) {
      v = x;
      ++writes;
    };
  }
};

TweenPtr floatTo(Prop& p, float end, float duration, const void* key = nullptr) {
  return tween::to(key, {}, p.get(), p.set(), end, duration);
}

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { tween::killAll(); }
  void TearDown() override { tween::killAll(); }
};

// ------------------------------------------------------------------ easing

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(easeAt(e, 0), 0.0f);
    EXPECT_EQ(easeAt(e, 1), 1.0f);
    EXPECT_EQ(easeAt(e, -0.5f), 0.0f);
    EXPECT_EQ(easeAt(e, 1.5f), 1.0f);
  }
}

// Out is In mirrored, and InOut is point-symmetric about the middle; with the
// known values below this pins each formula down.
TEST(TweenEase, FamiliesMirrorEachOther) {
  struct Family {
    Ease in, out, inOut;
    bool halves;  // InOut's first half is In at double speed (Back and Elastic
                  // retune their constants for the halves)
  };
  const Family families[] = {
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
      {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
  };
  for (const auto& f : families) {
    for (float t : {0.1f, 0.25f, 0.4f, 0.5f, 0.7f, 0.9f}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(f.in) << " t=" << t);
      EXPECT_NEAR(easeAt(f.out, t), 1 - easeAt(f.in, 1 - t), 1e-5f);
      EXPECT_NEAR(easeAt(f.inOut, t), 1 - easeAt(f.inOut, 1 - t), 1e-5f);
      if (f.halves) {
        EXPECT_NEAR(easeAt(f.inOut, t / 2), easeAt(f.in, t) / 2, 1e-5f);
      }
    }
  }
}

TEST(TweenEase, KnownValues) {
  struct Case {
    Ease e;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InCubic, 0.5f, 0.125f},
      {Ease::InQuart, 0.5f, 0.0625f},     {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::OutBounce, 0.8f, 0.94f},     {Ease::OutBounce, 0.95f, 0.98453125f},
      {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutElastic, 0.1f, 1.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.e) << " t=" << c.t);
    EXPECT_NEAR(easeAt(c.e, c.t), c.expected, 1e-5f);
  }
}

// ------------------------------------------------------------------ basics

TEST_F(TweenTest, DefaultEaseIsOutQuadAndKindsInterpolate) {
  Prop p;
  floatTo(p, 1, 1);
  Vec2 pos{0, 0};
  tween::to(nullptr, {}, [&] { return pos; }, [&](Vec2 v) { pos = v; }, Vec2{10, -20}, 1)
      ->setEase(Ease::Linear);
  Color col{1, 1, 1, 1};
  tween::to(nullptr, {}, [&] { return col; }, [&](Color c) { col = c; }, Color{0, 0.5f, 1, 0}, 1)
      ->setEase(Ease::Linear);
  run(0.5f);
  EXPECT_FLOAT_EQ(p.v, 0.75f);
  EXPECT_EQ(pos, (Vec2{5, -10}));
  EXPECT_EQ(col, (Color{0.5f, 0.75f, 1, 0.5f}));
  run(0.5f);
  EXPECT_EQ(p.v, 1.0f);
  EXPECT_EQ(pos, (Vec2{10, -20}));
  EXPECT_EQ(col, (Color{0, 0.5f, 1, 0}));
}

TEST_F(TweenTest, StartValueIsTakenWhenItFirstPlaysAndRestartReturnsToIt) {
  Prop p;
  auto t = floatTo(p, 10, 1)->setEase(Ease::Linear)->setDelay(0.5f)->setAutoKill(false);
  run(0.25f);
  EXPECT_EQ(p.writes, 0);  // nothing is written during the delay
  p.v = 4;                 // changed while the tween waits
  run(0.25f + 0.5f);
  EXPECT_FLOAT_EQ(p.v, 7);  // halfway from 4, not from 0
  p.v = 100;
  t->restart(false);
  EXPECT_EQ(p.v, 4);  // back to the captured start, not re-read
  run(0.5f);
  EXPECT_FLOAT_EQ(p.v, 7);
  run(0.5f);
  EXPECT_EQ(p.v, 10);

  // With the delay: the start is shown at once, and play resumes after the delay.
  t->restart();
  EXPECT_EQ(p.v, 4);
  run(0.5f + 0.5f);
  EXPECT_FLOAT_EQ(p.v, 7);

  // Restarting one that never played writes nothing; it still captures later.
  Prop q;
  q.v = 3;
  auto u = floatTo(q, 5, 1)->setEase(Ease::Linear);
  u->pause();
  u->restart();
  EXPECT_EQ(q.writes, 0);
  run(0.5f);
  EXPECT_FLOAT_EQ(q.v, 4);
}

TEST_F(TweenTest, SnappingRoundsOnlyWhenAsked) {
  struct Case {
    bool snap;
    float expected;
    Vec2 expectedPos;
  };
  for (const Case& c : {Case{false, 2.65625f, {2.65625f, -2.65625f}}, Case{true, 3, {3, -3}}}) {
    tween::killAll();
    Prop p;
    Vec2 pos;
    floatTo(p, 10, 1)->setEase(Ease::Linear)->setSnap(c.snap);
    tween::to(nullptr, {}, [&] { return pos; }, [&](Vec2 v) { pos = v; }, Vec2{10, -10}, 1)
        ->setEase(Ease::Linear)
        ->setSnap(c.snap);
    run(17 * kFrame);
    EXPECT_EQ(p.v, c.expected) << c.snap;
    EXPECT_EQ(pos, c.expectedPos) << c.snap;
  }
}

TEST_F(TweenTest, ZeroDurationEndsOnFirstUpdateAndEndlessDoesNotHang) {
  Prop a, b;
  int done = 0, loopsB = 0;
  floatTo(a, 5, 0)->onComplete([&] { ++done; });
  floatTo(b, 5, 0)->setLoops(-1)->onStepComplete([&] { ++loopsB; });
  tween::update(kFrame);
  EXPECT_EQ(a.v, 5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(b.v, 5);
  tween::update(kFrame);
  EXPECT_EQ(loopsB, 2);  // one loop per frame
  EXPECT_EQ(tween::activeCount(), 1);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  Prop p;
  auto t = floatTo(p, 1, 1)->setEase(Ease::Linear);
  t->pause();
  run(0.5f);
  EXPECT_EQ(p.writes, 0);
  EXPECT_FALSE(t->isPlaying());
  t->play();
  run(0.25f);
  EXPECT_FLOAT_EQ(p.v, 0.25f);
  t->pause();
  run(0.5f);
  EXPECT_FLOAT_EQ(p.v, 0.25f);
  t->play();
  run(0.75f);
  EXPECT_EQ(p.v, 1);
}

TEST_F(TweenTest, EndOfLoopActionThatPausesStopsTheRestOfTheFrame) {
  Prop p;
  auto t = floatTo(p, 1, 0.25f)->setEase(Ease::Linear)->setLoops(-1);
  t->onStepComplete([t] { t->pause(); });
  tween::update(0.375f);  // crosses the loop end
  EXPECT_EQ(p.v, 1);
  EXPECT_FALSE(t->isPlaying());
  t->play();
  tween::update(0.0625f);
  EXPECT_FLOAT_EQ(p.v, 0.25f);  // time after the pause did not count
}

// Of two tweens on one value the newer one writes last, and restarting the
// older one does not change that.
TEST_F(TweenTest, NewerTweenWinsAndRestartKeepsOrder) {
  Prop p;
  auto older = floatTo(p, 10, 1)->setEase(Ease::Linear)->setAutoKill(false);
  floatTo(p, 20, 1)->setEase(Ease::Linear);
  // The newer one captured its start after the older one's first write.
  const float start = 10 * kFrame;
  run(0.5f);
  EXPECT_FLOAT_EQ(p.v, start + (20 - start) * 0.5f);
  older->restart();
  run(0.25f);
  EXPECT_FLOAT_EQ(p.v, start + (20 - start) * 0.75f);
}

TEST_F(TweenTest, TweenMadeInsideACallbackFirstMovesNextFrame) {
  Prop a, b;
  floatTo(a, 1, 0.25f)->onComplete([&] { floatTo(b, 1, 1)->setEase(Ease::Linear); });
  run(0.25f);
  EXPECT_EQ(b.writes, 0);
  tween::update(kFrame);
  EXPECT_FLOAT_EQ(b.v, kFrame);
}

// ------------------------------------------------------------------ loops

TEST_F(TweenTest, RestartLoopsRunFromTheStartEachTime) {
  Prop p;
  int steps = 0, done = 0;
  floatTo(p, 10, 0.25f)
      ->setEase(Ease::Linear)
      ->setLoops(3)
      ->onStepComplete([&] {
        ++steps;
        EXPECT_EQ(p.v, 10);
      })
      ->onComplete([&] { ++done; });
  run(0.25f + kFrame);
  EXPECT_FLOAT_EQ(p.v, 10 * kFrame / 0.25f);
  run(0.5f);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(p.v, 10);
  EXPECT_EQ(tween::activeCount(), 0);
}

// "There and back" as Yoyo with 2 loops: the end-of-loop action runs at the end
// of the first loop, with the value at the end value, and again at the end.
TEST_F(TweenTest, YoyoTwoLoopsEndOfLoopActionTiming) {
  struct Call {
    float time, value;
  };
  enum class Self { Keep, Clear, Replace };
  struct Case {
    Self self;
    std::vector<Call> expected;
    int replacedCalls;
  };
  const Case cases[] = {
      {Self::Keep, {{0.125f, 1}, {0.25f, 0}}, 0},
      {Self::Clear, {{0.125f, 1}}, 0},  // clears itself from inside
      {Self::Replace, {{0.125f, 1}}, 1},
  };
  for (const auto& c : cases) {
    tween::killAll();
    SCOPED_TRACE(static_cast<int>(c.self));
    Prop p;
    float now = 0;
    std::vector<Call> calls;
    int replaced = 0, done = 0;
    float valueAtDone = -1;
    auto t = floatTo(p, 1, 0.125f)->setLoops(2, LoopType::Yoyo);
    t->onStepComplete([&, t] {
      calls.push_back({now, p.v});
      if (c.self == Self::Clear) t->onStepComplete(nullptr);
      if (c.self == Self::Replace) t->onStepComplete([&] { ++replaced; });
    });
    t->onComplete([&] {
      ++done;
      valueAtDone = p.v;
    });
    for (int i = 0; i < 32; ++i) {
      now += kFrame;
      tween::update(kFrame);
      if (now == 0.0625f || now == 0.1875f) {
        EXPECT_FLOAT_EQ(p.v, 0.75f);  // halfway there, and halfway back (mirrored)
      }
    }
    ASSERT_EQ(calls.size(), c.expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].time, c.expected[i].time);
      EXPECT_EQ(calls[i].value, c.expected[i].value);
    }
    EXPECT_EQ(replaced, c.replacedCalls);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(valueAtDone, 0);
  }
}

TEST_F(TweenTest, EndlessYoyoKeepsGoing) {
  Prop p;
  int steps = 0;
  auto t = floatTo(p, 1, 0.25f)->setEase(Ease::Linear)->setLoops(-1, LoopType::Yoyo);
  t->onStepComplete([&] { ++steps; });
  run(10.125f);
  EXPECT_EQ(steps, 40);
  EXPECT_FLOAT_EQ(p.v, 0.5f);
  EXPECT_TRUE(t->isPlaying());
}

// ------------------------------------------------------------------ complete, kill, kept

TEST_F(TweenTest, CompleteJumpsToTheFinalValue) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    bool withCallbacks;
    float value;
    int callbacks;  // end-of-loop and completion actions run
  };
  const Case cases[] = {
      {"once", 1, LoopType::Restart, false, 10, 0},
      {"once, callbacks", 1, LoopType::Restart, true, 10, 1},
      {"yoyo 2 ends on start", 2, LoopType::Yoyo, true, 2, 1},
      {"yoyo 3", 3, LoopType::Yoyo, false, 10, 0},
      {"restart 3", 3, LoopType::Restart, true, 10, 1},
      {"endless yoyo", -1, LoopType::Yoyo, false, 10, 0},
  };
  for (const auto& c : cases) {
    tween::killAll();
    SCOPED_TRACE(c.name);
    Prop p;
    p.v = 2;
    int steps = 0, done = 0;
    auto t = floatTo(p, 10, 1)->setLoops(c.loops, c.type);
    t->onStepComplete([&] { ++steps; })->onComplete([&] { ++done; });
    run(0.25f);
    t->complete(c.withCallbacks);
    EXPECT_EQ(p.v, c.value);
    EXPECT_EQ(steps, c.callbacks);
    EXPECT_EQ(done, c.callbacks);
    EXPECT_FALSE(t->isActive());  // discarded
    run(0.5f);
    EXPECT_EQ(p.v, c.value);
  }
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesFirst) {
  Prop a, b;
  int doneA = 0, doneB = 0;
  auto ta = floatTo(a, 10, 1)->setEase(Ease::Linear)->onComplete([&] { ++doneA; });
  auto tb = floatTo(b, 10, 1)->setEase(Ease::Linear)->onComplete([&] { ++doneB; });
  run(0.5f);
  ta->kill();
  tb->kill(true);
  run(1);
  EXPECT_FLOAT_EQ(a.v, 5);
  EXPECT_EQ(doneA, 0);
  EXPECT_EQ(b.v, 10);
  EXPECT_EQ(doneB, 1);
  EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, KeptVersusDiscarded) {
  for (bool kept : {false, true}) {
    tween::killAll();
    SCOPED_TRACE(kept);
    Prop p;
    p.v = 1;
    int done = 0;
    auto t = floatTo(p, 0, 0.5f)->setAutoKill(!kept)->onComplete([&] { ++done; });
    run(0.5f);
    EXPECT_EQ(p.v, 0);
    EXPECT_EQ(t->isActive(), kept);
    EXPECT_TRUE(t->isComplete());
    EXPECT_EQ(tween::activeCount(), kept ? 1 : 0);

    // A discarded tween's handle is inert; a kept one replays from its start.
    t->setEase(Ease::Linear)->setLoops(2)->setDelay(0)->onComplete([&] { done += 10; });
    t->restart();
    EXPECT_EQ(p.v, kept ? 1 : 0);
    run(0.25f);
    EXPECT_FLOAT_EQ(p.v, kept ? 0.5f : 0);
    t->complete(true);
    t->pause();
    t->play();
    t->kill();
    EXPECT_EQ(done, kept ? 11 : 1);
    EXPECT_FALSE(t->isActive());
  }
}

TEST_F(TweenTest, CompleteBeforeFirstPlayCapturesTheStart) {
  Prop p;
  p.v = 1;
  int starts = 0;
  auto fade = floatTo(p, 0, 2)->setAutoKill(false)->onStart([&] { ++starts; });
  fade->pause();
  fade->complete();
  EXPECT_EQ(p.v, 0);
  EXPECT_EQ(starts, 0);
  fade->restart();
  EXPECT_EQ(p.v, 1);  // its start was the value at the time of complete()
  EXPECT_TRUE(fade->isPlaying());
  run(kFrame);
  EXPECT_EQ(starts, 1);
}

// ------------------------------------------------------------------ by target

TEST_F(TweenTest, OperationsByTargetKey) {
  int keyA = 0, keyB = 0;
  Prop a1, a2, a3, b1;
  auto t1 = floatTo(a1, 10, 1, &keyA)->setEase(Ease::Linear);
  auto t2 = floatTo(a2, 10, 1, &keyA)->setEase(Ease::Linear)->setAutoKill(false);
  t2->pause();
  auto t3 = floatTo(a3, 10, 0.25f, &keyA)->setEase(Ease::Linear)->setAutoKill(false);
  auto tb = floatTo(b1, 10, 1, &keyB)->setEase(Ease::Linear);
  run(0.5f);
  ASSERT_TRUE(t3->isComplete());
  EXPECT_EQ(tween::playingCount(), 2);  // t1 and tb: t2 is paused, t3 finished
  EXPECT_EQ(tween::activeCount(), 4);

  EXPECT_EQ(tween::pause(&keyA), 1);  // t1; t2 is paused already, t3 finished
  EXPECT_EQ(tween::play(&keyA), 2);   // t1, t2
  EXPECT_EQ(tween::play(&keyA), 0);
  EXPECT_EQ(tween::complete(&keyA), 2);  // the unfinished ones, paused or not
  EXPECT_EQ(a1.v, 10);
  EXPECT_EQ(a2.v, 10);
  EXPECT_FALSE(t1->isActive());
  EXPECT_FLOAT_EQ(b1.v, 5);  // other keys untouched

  EXPECT_EQ(tween::restart(&keyA), 2);  // the kept ones replay, finished or not
  EXPECT_EQ(a2.v, 0);
  EXPECT_EQ(a3.v, 0);
  run(0.125f);
  EXPECT_FLOAT_EQ(a3.v, 5);
  EXPECT_TRUE(t2->isPlaying());

  EXPECT_EQ(tween::kill(&keyA), 2);
  EXPECT_EQ(tween::activeCount(), 1);
  EXPECT_EQ(tween::complete(&keyB, true), 1);
  EXPECT_EQ(b1.v, 10);
  EXPECT_EQ(tween::kill(&keyB), 0);
  EXPECT_EQ(tween::complete(nullptr), 0);

  // One whose completion kills the next of the same key: that one is not counted.
  Prop c1, c2;
  TweenPtr second;
  floatTo(c1, 1, 1, &keyA)->onComplete([&] { second->kill(); });
  second = floatTo(c2, 1, 1, &keyA);
  EXPECT_EQ(tween::complete(&keyA, true), 1);
  EXPECT_EQ(c2.writes, 0);
}

// Two kept tweens on one mask: a long fade and a short there-and-back flash
// made later. Completing everything on the mask and restarting it replays
// both; the flash decides the value while it runs, and its end-of-loop action
// sees the mask at full at the end of its first loop.
TEST_F(TweenTest, FlashOverFadeOnOneTarget) {
  int mask = 0;
  Prop alpha;
  alpha.v = 1;
  auto fade = floatTo(alpha, 0, 2, &mask)->setAutoKill(false);
  fade->pause();
  fade->complete();
  auto flash = floatTo(alpha, 1, 0.125f, &mask)->setLoops(2, LoopType::Yoyo)->setAutoKill(false);
  flash->pause();
  int flashDone = 0;
  flash->onComplete([&] { ++flashDone; });

  EXPECT_EQ(tween::complete(&mask), 1);  // the flash; the fade has finished
  float atTurn = -1;
  flash->onStepComplete([&, flash] {
    atTurn = alpha.v;
    flash->onStepComplete(nullptr);
  });
  EXPECT_EQ(tween::restart(&mask), 2);
  EXPECT_EQ(alpha.v, 0);  // the flash's start, written after the fade's

  run(0.125f);
  EXPECT_EQ(atTurn, 1);
  run(0.125f);
  EXPECT_EQ(alpha.v, 0);
  EXPECT_EQ(flashDone, 1);
  tween::update(kFrame);  // the fade carries on alone
  EXPECT_FLOAT_EQ(alpha.v, 1 - easeAt(kDefaultEase, (0.25f + kFrame) / 2));
  run(2);
  EXPECT_EQ(alpha.v, 0);
  EXPECT_EQ(tween::activeCount(), 2);
}

// ------------------------------------------------------------------ target lifetime

struct Thing : Object {
  float v = 0;
  void destroyLater() { markDestroyed(); }
};

TEST_F(TweenTest, TargetDestroyedMidTweenStopsAllWrites) {
  struct Case {
    const char* name;
    std::function<TweenPtr(TweenPtr)> setup;  // given the tween on the thing
    bool freeIt;                              // free, or only mark for destruction
  };
  const Case cases[] = {
      {"running", [](TweenPtr t) { return t; }, true},
      {"marked for destruction", [](TweenPtr t) { return t; }, false},
      {"paused", [](TweenPtr t) { t->pause(); return t; }, true},
      {"waiting its delay", [](TweenPtr t) { return t->setDelay(2); }, true},
      {"kept and restarted later", [](TweenPtr t) { return t->setAutoKill(false); }, true},
      {"inside a sequence",
       [](TweenPtr t) -> TweenPtr {
         auto s = tween::sequence();
         s->appendInterval(0.25f)->append(t);
         return s;
       },
       true},
  };
  for (const auto& c : cases) {
    tween::killAll();
    SCOPED_TRACE(c.name);
    auto thing = std::make_unique<Thing>();
    Thing* raw = thing.get();
    int writes = 0, done = 0;
    auto t = tween::to(
        raw, raw->lifeToken(), [raw] { return raw->v; },
        [raw, &writes](float x) {
          raw->v = x;  // a write after free would trip the address sanitizer
          ++writes;
        },
        10.0f, 1.0f);
    t->onComplete([&] { ++done; });
    TweenPtr handle = c.setup(t);
    run(0.5f);
    const int before = writes;
    if (c.freeIt)
      thing.reset();
    else
      raw->destroyLater();
    tween::update(kFrame);
    EXPECT_FALSE(t->isActive());  // gone by the next frame, even when nothing moves it
    handle->play();
    tween::restart(raw);
    tween::complete(raw);
    run(3);
    handle->restart();
    run(1);
    EXPECT_EQ(writes, before);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(t->isActive());
  }
  EXPECT_EQ(tween::activeCount(), 0);
}

// Life handles are slots that freed objects hand on: a handle from before must not
// wake up for the next object in its slot, whether that object is live or itself
// marked for destruction, and a token that outlived its object hands over a dead handle.
TEST_F(TweenTest, LifeHandleOfAFreedObjectStaysDeadWhenItsSlotIsReused) {
  for (bool markFirst : {false, true}) {
    SCOPED_TRACE(markFirst ? "marked, then freed" : "freed");
    auto first = std::make_unique<Thing>();
    LifeHandle old = first->lifeHandle();
    std::shared_ptr<Object*> token = first->lifeToken();
    if (markFirst) first->destroyLater();
    first.reset();
    std::vector<std::unique_ptr<Thing>> next;  // takes the freed slot back, among others
    for (int i = 0; i < 8; ++i) next.push_back(std::make_unique<Thing>());
    next[0]->destroyLater();
    EXPECT_TRUE(old.tracked());
    EXPECT_FALSE(old.alive());
    LifeHandle fromToken(token);
    EXPECT_TRUE(fromToken.tracked());
    EXPECT_FALSE(fromToken.alive());
    for (auto& n : next) EXPECT_EQ(n->lifeHandle().alive(), n.get() != next[0].get());
  }
  auto live = std::make_unique<Thing>();
  EXPECT_TRUE(LifeHandle(live->lifeToken()).alive());
  EXPECT_FALSE(LifeHandle().tracked());
}

TEST_F(TweenTest, ValueWithoutTargetIsAlwaysAlive) {
  Prop p;
  auto t = tween::to(nullptr, LifeToken{}, p.get(), p.set(), 1.0f, 0.25f);
  run(0.25f);
  EXPECT_EQ(p.v, 1);
}

// ------------------------------------------------------------------ callbacks that take over

TEST_F(TweenTest, EndOfLoopActionKillsItsOwnTween) {
  Prop p;
  auto t = floatTo(p, 1, 0.25f)->setLoops(-1);
  int steps = 0;
  t->onStepComplete([&, t] {
    ++steps;
    t->kill();
  });
  run(1);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(p.v, 1);  // left at the end of the loop that ended
  EXPECT_FALSE(t->isActive());
  EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, CompletionKillsOthersAndStartsNewOnes) {
  Prop a, b, c, d;
  auto tb = floatTo(b, 10, 1)->setEase(Ease::Linear);  // made before: already moved this frame
  auto ta = floatTo(a, 1, 0.25f);
  auto td = floatTo(d, 10, 1)->setEase(Ease::Linear);  // made after: killed before it moves
  TweenPtr tc;
  ta->onComplete([&] {
    tb->kill();
    td->kill();
    ta->kill();  // itself, already finishing
    tc = floatTo(c, 1, 0.25f);
  });
  run(0.25f);
  const int bWrites = b.writes, dWrites = d.writes;
  EXPECT_EQ(dWrites, 15);
  run(0.5f);
  EXPECT_EQ(b.writes, bWrites);
  EXPECT_EQ(d.writes, dWrites);
  EXPECT_EQ(c.v, 1);
  EXPECT_FALSE(tc->isActive());
  EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, KillAllInsideACallback) {
  Prop a, b, c;
  floatTo(b, 10, 1);
  floatTo(a, 1, 0.25f)->onComplete([&] {
    tween::killAll();
    floatTo(c, 1, 0.25f);  // made after the purge: survives it
  });
  floatTo(b, 20, 1);
  run(0.25f);
  const int bWrites = b.writes;
  run(0.5f);
  EXPECT_EQ(b.writes, bWrites);
  EXPECT_EQ(c.v, 1);
}

TEST_F(TweenTest, KeptTweenRestartsItselfFromItsCompletion) {
  Prop p;
  int done = 0;
  auto t = floatTo(p, 1, 0.25f)->setAutoKill(false);
  t->onComplete([&, t] {
    if (++done < 3) t->restart();
  });
  run(0.25f);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(t->isPlaying());
  run(1);
  EXPECT_EQ(done, 3);
  EXPECT_TRUE(t->isComplete());
  EXPECT_EQ(p.v, 1);
}

TEST_F(TweenTest, CompletionCompletesAnotherWhoseCompletionKillsTheFirst) {
  Prop a, b;
  TweenPtr ta, tb;
  int doneA = 0, doneB = 0;
  ta = floatTo(a, 1, 0.25f)->onComplete([&] {
    ++doneA;
    tb->complete(true);
  });
  tb = floatTo(b, 1, 1, &b)->setAutoKill(false)->onComplete([&] {
    ++doneB;
    ta->kill(true);
    tween::kill(&b, true);  // itself, from inside its own completion
  });
  run(0.5f);
  EXPECT_EQ(doneA, 1);
  EXPECT_EQ(doneB, 1);
  EXPECT_EQ(b.v, 1);
  EXPECT_TRUE(tb->isComplete());
  EXPECT_FALSE(tb->isActive());
}

// ------------------------------------------------------------------ sequences

TEST_F(TweenTest, SequenceTimelineWithCallbacksIntervalsInsertAndJoin) {
  Prop a, b, c, d;
  std::vector<std::string> log;
  auto s = tween::sequence();
  s->append(floatTo(a, 1, 0.25f)->setEase(Ease::Linear))
      ->appendCallback([&] {
        log.push_back("callback a=" + std::to_string(a.v));
        b.v = 0.5f;  // b starts later, from whatever it then holds
      })
      ->appendInterval(0.25f)
      ->append(floatTo(b, 1, 0.25f)->setEase(Ease::Linear))
      ->join(floatTo(d, 1, 0.25f)->setEase(Ease::Linear))
      ->insert(0.125f, floatTo(c, 1, 0.25f)->setEase(Ease::Linear));
  s->onComplete([&] { log.push_back("done"); });
  EXPECT_EQ(s->duration(), 0.75f);
  EXPECT_EQ(tween::activeCount(), 1);  // the steps run only through it

  run(0.125f);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_EQ(c.writes, 1);  // reached its start
  EXPECT_EQ(c.v, 0);
  EXPECT_EQ(b.writes + d.writes, 0);
  EXPECT_TRUE(log.empty());

  run(0.125f);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "callback a=" + std::to_string(1.0f));

  run(0.125f);
  EXPECT_EQ(c.v, 1);
  s->pause();
  run(0.5f);
  EXPECT_EQ(b.writes + d.writes, 0);
  s->play();
  run(0.25f);
  EXPECT_FLOAT_EQ(b.v, 0.75f);
  EXPECT_FLOAT_EQ(d.v, 0.5f);
  run(0.125f);
  EXPECT_EQ(log, (std::vector<std::string>{log[0], "done"}));
  EXPECT_EQ(b.v, 1);
  EXPECT_EQ(d.v, 1);
  EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, SequenceLoops) {
  struct Case {
    LoopType type;
    float endA, endB;
    int callbacks;
  };
  for (const Case& c : {Case{LoopType::Restart, 1, 1, 2}, Case{LoopType::Yoyo, 0, 0, 2}}) {
    tween::killAll();
    SCOPED_TRACE(static_cast<int>(c.type));
    Prop a, b;
    int calls = 0, steps = 0, atZero = 0;
    auto s = tween::sequence();
    s->append(floatTo(a, 1, 0.25f)->setEase(Ease::Linear))
        ->appendCallback([&] { ++calls; })
        ->append(floatTo(b, 1, 0.25f)->setEase(Ease::Linear))
        ->insertCallback(0, [&] { ++atZero; });
    s->setLoops(2, c.type)->onStepComplete([&] { ++steps; });
    run(0.5f + 0.125f);
    if (c.type == LoopType::Restart) {
      EXPECT_FLOAT_EQ(a.v, 0.5f);  // the second pass started over
      EXPECT_EQ(b.v, 0);
    } else {
      EXPECT_EQ(a.v, 1);  // going back: the last step first
      EXPECT_FLOAT_EQ(b.v, 0.5f);
    }
    run(0.375f);
    EXPECT_EQ(a.v, c.endA);
    EXPECT_EQ(b.v, c.endB);
    EXPECT_EQ(calls, c.callbacks);
    EXPECT_EQ(atZero, 2);  // each forward pass begins with it; a backward pass ends on it
    EXPECT_EQ(steps, 2);
  }
}

// A tint down, a swap at the dark point, a tint up: completing it before it
// ever played runs the steps in order, so the second tint starts from the end
// of the first; a kept sequence replays from its captured start.
TEST_F(TweenTest, SequenceCompleteAndReplay) {
  for (bool withCallbacks : {false, true}) {
    tween::killAll();
    SCOPED_TRACE(withCallbacks);
    Prop tint;
    tint.v = 1;
    int swaps = 0, done = 0;
    std::vector<float> secondStarts;
    auto s = tween::sequence();
    s->append(floatTo(tint, 0.25f, 0.125f))
        ->appendCallback([&] { ++swaps; })
        ->append(floatTo(tint, 0.5f, 0.125f)->onStart([&] { secondStarts.push_back(tint.v); }));
    s->setAutoKill(false)->onComplete([&] { ++done; });
    s->pause();
    s->complete(withCallbacks);
    EXPECT_EQ(tint.v, 0.5f);
    EXPECT_EQ(swaps, withCallbacks ? 1 : 0);
    EXPECT_EQ(done, withCallbacks ? 1 : 0);

    s->restart();
    EXPECT_EQ(tint.v, 1);
    run(0.125f);
    EXPECT_EQ(tint.v, 0.25f);
    run(0.125f);
    EXPECT_EQ(tint.v, 0.5f);
    EXPECT_EQ(swaps, withCallbacks ? 2 : 1);
    EXPECT_EQ(done, withCallbacks ? 2 : 1);
    EXPECT_EQ(secondStarts.back(), 0.25f);
  }
}

TEST_F(TweenTest, SequenceCallbackRestartsOrKillsItsOwnSequence) {
  Prop a;
  int passes = 0, done = 0;
  SequencePtr s = tween::sequence();
  s->append(floatTo(a, 1, 0.25f)->setEase(Ease::Linear))->appendCallback([&] {
    if (++passes < 3) s->restart();
  });
  s->setAutoKill(false)->onComplete([&] { ++done; });
  run(0.25f);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(a.v, 0);  // restarted
  run(1);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(s->isComplete());

  Prop b;
  int steps = 0, after = 0, more = 0;
  SequencePtr k = tween::sequence();
  k->append(floatTo(b, 1, 0.25f))
      ->appendCallback([&] {
        k->kill();  // drops this very callback from the sequence...
        ++after;    // ...which must still be safe to finish
        more += after;
      })
      ->appendInterval(1);
  k->setLoops(3)->onStepComplete([&] { ++steps; });
  run(2);
  EXPECT_FALSE(k->isActive());
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(more, 1);
  k = nullptr;
  s = nullptr;
}

TEST_F(TweenTest, SequenceRefusesStepsThatCannotBeDriven) {
  Prop a, b, c;
  auto played = floatTo(a, 1, 1);
  run(kFrame);
  auto killed = floatTo(b, 1, 1);
  killed->kill();
  auto s = tween::sequence();
  s->append(played)->append(killed)->append(s);
  EXPECT_EQ(s->duration(), 0);
  auto inner = floatTo(c, 1, 0.25f);
  s->append(inner);
  auto other = tween::sequence();
  other->append(inner);  // already belongs to s
  EXPECT_EQ(other->duration(), 0);
  EXPECT_TRUE(inner->isInSequence());
  inner->pause();  // steps are driven by their sequence only
  run(0.125f);
  Prop d;
  auto late = floatTo(d, 1, 0.25f);
  s->append(late)->appendInterval(1);  // laid out already: ignored
  EXPECT_EQ(s->duration(), 0.25f);
  EXPECT_FALSE(late->isInSequence());
  run(0.125f);
  EXPECT_EQ(c.v, 1);
  EXPECT_TRUE(played->isActive());
  EXPECT_FALSE(s->isActive());
}

TEST_F(TweenTest, KillingASequenceKillsItsSteps) {
  Prop a;
  int done = 0;
  auto step = floatTo(a, 1, 1)->onComplete([&] { ++done; });
  auto s = tween::sequence();
  s->append(step);
  run(0.25f);
  s->kill();
  run(1);
  EXPECT_FALSE(step->isActive());
  EXPECT_EQ(done, 0);
  EXPECT_LT(a.v, 1);
}

// ------------------------------------------------------------------ rotation

TEST_F(TweenTest, RotationModes) {
  struct Case {
    RotateMode mode;
    float from, arg, half, end;
  };
  const Case cases[] = {
      {RotateMode::Shortest, 350, 10, 360, 370},
      {RotateMode::Shortest, 10, 350, 0, -10},
      {RotateMode::Shortest, 0, -270, 45, 90},
      {RotateMode::Shortest, -30, 359.9f, -15.05f, -0.1f},
      {RotateMode::Beyond360, 350, 10, 180, 10},
      {RotateMode::Beyond360, -270, 359.9f, 44.95f, 359.9f},
      {RotateMode::Relative, 30, -90, -15, -60},
  };
  for (const auto& c : cases) {
    tween::killAll();
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.from << " " << c.arg);
    Prop p;
    p.v = c.from;
    auto t = tween::rotate(nullptr, {}, p.get(), p.set(), c.arg, 1, c.mode);
    t->setEase(Ease::Linear)->setAutoKill(false);
    run(0.5f);
    EXPECT_NEAR(p.v, c.half, 1e-3f);
    run(0.5f);
    EXPECT_NEAR(p.v, c.end, 1e-3f);
    t->restart();  // the end stays as computed from the captured start
    run(1);
    EXPECT_NEAR(p.v, c.end, 1e-3f);
  }
}

TEST_F(TweenTest, PunchRotationSwingsAndEndsOnTheStart) {
  struct Case {
    float punch, elasticity;
  };
  for (const Case& c : {Case{180, 1}, Case{180, 0}, Case{-90, 0.5f}}) {
    tween::killAll();
    SCOPED_TRACE(testing::Message() << c.punch << " " << c.elasticity);
    Prop p;
    p.v = 30;
    tween::punchRotation(nullptr, {}, p.get(), p.set(), c.punch, 1, 10, c.elasticity);
    float toward = 0, away = 0;  // largest swing to the punch side and to the other
    int crossings = 0;
    float last = 0;
    for (int i = 0; i < 256; ++i) {
      tween::update(1.0f / 256);
      const float off = (p.v - 30) / c.punch;
      toward = std::max(toward, off);
      away = std::max(away, -off);
      EXPECT_LE(off, 1.0f + 1e-5f);
      if ((off < 0 && last > 0) || (off > 0 && last < 0)) ++crossings;
      if (off != 0) last = off;
    }
    // 10 swings a second, each crossing the start twice (when it may cross).
    EXPECT_EQ(crossings, c.elasticity > 0 ? 19 : 0);
    EXPECT_EQ(p.v, 30);
    EXPECT_GT(toward, 0.5f);
    EXPECT_LE(away, c.elasticity + 1e-5f);
    if (c.elasticity > 0) {
      EXPECT_GT(away, c.elasticity * 0.25f);
    }
  }
}

// ------------------------------------------------------------------ text

struct TextProp {
  std::string s;
  std::function<std::string()> get() {
    return [this] { return s; };
  }
  std::function<void(const std::string&)> set() {
    return [this](const std::string& x) { s = x; };
  }
};

TEST_F(TweenTest, TypingText) {
  struct Case {
    bool rich;
    const char* from;
    const char* to;
    float at;
    const char* shown;
  };
  const Case cases[] = {
      {true, "", "<color=#ff0000>ab</color>cd", 0.25f, "<color=#ff0000>a</color>"},
      {true, "", "<color=#ff0000>ab</color>cd", 0.5f, "<color=#ff0000>ab</color>"},
      {true, "", "<color=#ff0000>ab</color>cd", 0.75f, "<color=#ff0000>ab</color>c"},
      {true, "", "<b>你好</b>世界", 0.5f, "<b>你好</b>"},
      {true, "", "<b>Hi</b> ✓", 0.75f, "<b>Hi</b> "},
      {false, "", "<b>x</b>", 0.5f, "<b>x"},  // tags typed as text
      {false, "abcdef", "XY", 0.5f, "Xbcdef"},  // typed over the old text
      {true, "<i>abcd</i>", "WXYZ", 0.5f, "WXcd"},
  };
  for (const auto& c : cases) {
    tween::killAll();
    SCOPED_TRACE(testing::Message() << c.to << " @" << c.at);
    TextProp t;
    t.s = c.from;
    tween::text(nullptr, {}, t.get(), t.set(), c.to, 1, c.rich)->setEase(Ease::Linear);
    run(c.at);
    EXPECT_EQ(t.s, c.shown);
    run(1 - c.at);
    EXPECT_EQ(t.s, c.to);
  }
}

TEST_F(TweenTest, ScrambledTextUsesLettersAndDigitsAndEndsExact) {
  struct Case {
    const char* from;
    const char* to;
    float duration;
  };
  const std::string allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (const Case& c : {Case{"0123456789", "<b>abcd</b>", 1}, Case{"1234", "✓", 0.5f},
                        Case{"", "<color=#00ff00>OK</color>", 0.5f}}) {
    tween::killAll();
    SCOPED_TRACE(c.to);
    TextProp t;
    t.s = c.from;
    tween::text(nullptr, {}, t.get(), t.set(), c.to, c.duration, true, ScrambleMode::All)
        ->setEase(Ease::Linear);
    const int lenS = rich::visibleLength(c.from), lenE = rich::visibleLength(c.to);
    const int frames = static_cast<int>(c.duration / kFrame);
    std::string seen;
    for (int i = 1; i < frames; ++i) {
      tween::update(kFrame);
      const float p = i * kFrame / c.duration;
      const std::string head = rich::truncateVisible(c.to, static_cast<int>(std::lround(p * lenE)));
      ASSERT_EQ(t.s.compare(0, head.size(), head), 0) << t.s;
      const std::string tail = t.s.substr(head.size());
      const int total = static_cast<int>(std::lround(lenS + (lenE - lenS) * p));
      EXPECT_EQ(static_cast<int>(tail.size()), std::max(0, total - rich::visibleLength(head)));
      for (char ch : tail) EXPECT_NE(allowed.find(ch), std::string::npos) << t.s;
      seen += tail;
    }
    tween::update(kFrame);
    EXPECT_EQ(t.s, c.to);
    std::sort(seen.begin(), seen.end());
    if (!seen.empty()) {
      EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 3);  // really random
    }
  }
}

}  // namespace
