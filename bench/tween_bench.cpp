// Cost of one frame of the tween facility with many running tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace {

struct Element : eng::Object {
  float alpha = 0;
};

// 10,000 float tweens on live objects (each write checks the life token), all
// running: endless there-and-back loops of mixed lengths so that loop ends fall
// in the measured frames too.
void BM_TweenUpdateFloats(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::tween::killAll();
  std::vector<std::unique_ptr<Element>> elements;
  elements.reserve(n);
  for (int i = 0; i < n; ++i) {
    Element* e = elements.emplace_back(std::make_unique<Element>()).get();
    eng::tween::to(
        e, e->lifeToken(), [e] { return e->alpha; }, [e](float a) { e->alpha = a; }, 1.0f,
        0.5f + 0.1f * static_cast<float>(i % 8))
        ->setLoops(-1, eng::LoopType::Yoyo);
  }
  eng::tween::update(0);  // every tween takes its starting value
  for (auto _ : state) {
    eng::tween::update(1.0f / 60);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(elements[n / 2]->alpha);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["tweens"] = static_cast<double>(eng::tween::activeCount());
  eng::tween::killAll();
}
BENCHMARK(BM_TweenUpdateFloats)->Arg(10000);

}  // namespace
