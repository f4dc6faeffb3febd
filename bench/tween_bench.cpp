// Cost of one frame of the tween facility with many running tweens, beside a
// reference: the least a header-only tween library does per running tween with
// a step callback (values by copy in one array, an easing switch, one
// std::function call per step), which is what ours should stay close to.
// Creating and killing are measured too.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace {

struct Element : eng::Object {
  float alpha = 0;
};

float duration(int i) { return 0.5f + 0.1f * static_cast<float>(i % 8); }

// 10,000 float tweens on live objects (each write checks the target's life
// handle, converted from its token at creation), all running: endless
// there-and-back loops of mixed lengths so that loop ends fall in the measured
// frames too.
void BM_TweenUpdateFloats(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::tween::killAll();
  std::vector<std::unique_ptr<Element>> elements;
  elements.reserve(n);
  for (int i = 0; i < n; ++i) {
    Element* e = elements.emplace_back(std::make_unique<Element>()).get();
    eng::tween::to(
        e, e->lifeToken(), [e] { return e->alpha; }, [e](float a) { e->alpha = a; }, 1.0f,
        duration(i))
        ->setLoops(-1, eng::LoopType::Yoyo);
  }
  eng::tween::update(0);  // every tween takes its starting value
  for (auto _ : state) {
    eng::tween::update(1.0f / 60);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(elements[n / 2]->alpha);
  state.SetItemsProcessed(state.iterations() * n);
  eng::tween::killAll();
}
BENCHMARK(BM_TweenUpdateFloats)->Arg(10000);

// The reference: a minimal tween by value with a step callback, as a header-only
// tween library keeps it; it loops there and back like the tweens above.
struct RefTween {
  float from, to, dur, pos = 0;
  bool back = false;
  eng::Ease ease = eng::kDefaultEase;
  std::function<void(float)> step;
  void update(float dt) {
    pos += dt;
    while (pos >= dur) {
      pos -= dur;
      back = !back;
    }
    float p = pos / dur;
    float e = eng::easeAt(ease, back ? 1 - p : p);
    step(from + (to - from) * e);
  }
};

void BM_ReferenceTweenWithStepCallback(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<Element>> elements;
  std::vector<RefTween> tweens;
  elements.reserve(n);
  tweens.reserve(n);
  for (int i = 0; i < n; ++i) {
    Element* e = elements.emplace_back(std::make_unique<Element>()).get();
    tweens.push_back({0.0f, 1.0f, duration(i), 0, false, eng::kDefaultEase, [e](float a) { e->alpha = a; }});
  }
  for (auto _ : state) {
    for (auto& t : tweens) t.update(1.0f / 60);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(elements[n / 2]->alpha);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReferenceTweenWithStepCallback)->Arg(10000);

// Making 1,000 tweens on live objects and killing them again (per tween).
void BM_TweenCreateAndKill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::tween::killAll();
  std::vector<std::unique_ptr<Element>> elements;
  for (int i = 0; i < n; ++i) elements.push_back(std::make_unique<Element>());
  std::vector<eng::TweenPtr> made;
  made.reserve(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      Element* e = elements[i].get();
      made.push_back(eng::tween::to(
          e, e->lifeToken(), [e] { return e->alpha; }, [e](float a) { e->alpha = a; }, 1.0f, 1.0f));
    }
    for (auto& t : made) t->kill();
    made.clear();
    eng::tween::update(0);  // drops the killed ones
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenCreateAndKill)->Arg(1000);

}  // namespace
