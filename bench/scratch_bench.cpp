// The scratch-off surface on a 1024 x 1024 picture: one dab, one frame of a
// stroke (two dabs and the upload to the device) and one release test, each
// beside the straightforward way of doing it: every dab sends the whole
// texture to the device, and the release sums the alpha of every texel.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/puzzle/uidetb.h"

using namespace eng;

namespace {
constexpr int kSize = 1024;

struct Bed {
  Renderer gpu;
  UIDETB* surface = nullptr;
  Texture* now = nullptr;
  const Texture* source = nullptr;
  std::unique_ptr<Texture> plain;  // the straightforward version's own working copy
};

Bed& bed() {
  static Bed* b = [] {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    log::setQuiet(true);
    registerEngineTypes();
    view::setDrawableSize(1280, 720);
    auto* bed = new Bed;
    bed->gpu.initHeadless(64, 64);
    auto src = std::make_shared<Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) src->setPixel(x, y, Texture::pack(uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255));
    GameObject* go = GameObject::create("Surface");
    go->rect()->setSizeDelta({float(kSize), float(kSize)});
    go->addComponent<RawImage>()->setTexture(src);
    bed->surface = go->addComponent<UIDETB>();
    scene::runStartsAndUpdates();  // first run: builds the working texture
    bed->now = bed->surface->m_nowTex().get();
    bed->source = src.get();
    bed->now->gpu(bed->gpu);
    bed->plain = std::make_unique<Texture>(kSize, kSize);
    std::copy(src->data(), src->data() + size_t(kSize) * kSize, bed->plain->data());
    bed->plain->gpu(bed->gpu);
    return bed;
  }();
  return *b;
}

// Dab centres walking over the surface, so successive dabs touch fresh texels.
Vec2 spot(int64_t i) {
  float t = float(i % 997);
  return {std::fmod(t * 37.0f, 900.0f) - 450.0f, std::fmod(t * 53.0f, 900.0f) - 450.0f};
}

// The straightforward dab: the same square of texels, then the whole texture
// goes to the device.
void naiveDab(Bed& b, Vec2 local) {
  int r = b.surface->Radius();
  int tx = int(local.x + kSize / 2), ty = int(local.y + kSize / 2);
  for (int y = std::max(ty - r, 0); y <= std::min(ty + r, kSize - 1); ++y)
    for (int x = std::max(tx - r, 0); x <= std::min(tx + r, kSize - 1); ++x)
      b.plain->setPixel(x, y, b.source->pixel(x, y) & 0x00FFFFFFu);
  b.plain->upload();
  b.plain->gpu(b.gpu);
}

// The straightforward release test: a pass over every texel.
float naiveVisible(const Bed& b) {
  float sum = 0, max = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      sum += float(Texture::alphaOf(b.plain->pixel(x, y))) / 255.0f;
      max += float(Texture::alphaOf(b.source->pixel(x, y))) / 255.0f;
    }
  return sum / max;
}
}  // namespace

static void BM_Scratch_Dab(benchmark::State& st) {
  Bed& b = bed();
  int64_t i = 0;
  for (auto _ : st) {
    b.surface->DrawDiamond(spot(i++));
    b.now->gpu(b.gpu);
  }
}
BENCHMARK(BM_Scratch_Dab)->Unit(benchmark::kMicrosecond);

static void BM_Scratch_Dab_WholeUpload(benchmark::State& st) {
  Bed& b = bed();
  int64_t i = 0;
  for (auto _ : st) naiveDab(b, spot(i++));
}
BENCHMARK(BM_Scratch_Dab_WholeUpload)->Unit(benchmark::kMicrosecond);

static void BM_Scratch_StrokeFrame(benchmark::State& st) {
  Bed& b = bed();
  int64_t i = 0;
  for (auto _ : st) {
    Vec2 from = spot(i), to = spot(i + 1);
    ++i;
    b.surface->DrawDiamond(to);
    b.surface->DrawDiamond((from + to) * 0.5f);
    b.now->gpu(b.gpu);  // the frame's one transfer: both dabs' rectangles
  }
}
BENCHMARK(BM_Scratch_StrokeFrame)->Unit(benchmark::kMicrosecond);

static void BM_Scratch_StrokeFrame_WholeUpload(benchmark::State& st) {
  Bed& b = bed();
  int64_t i = 0;
  for (auto _ : st) {
    Vec2 from = spot(i), to = spot(i + 1);
    ++i;
    naiveDab(b, to);
    naiveDab(b, (from + to) * 0.5f);
  }
}
BENCHMARK(BM_Scratch_StrokeFrame_WholeUpload)->Unit(benchmark::kMicrosecond);

static void BM_Scratch_Release(benchmark::State& st) {
  Bed& b = bed();
  for (auto _ : st) benchmark::DoNotOptimize(b.surface->IsComplete());
}
BENCHMARK(BM_Scratch_Release)->Unit(benchmark::kMicrosecond);

static void BM_Scratch_Release_FullScan(benchmark::State& st) {
  Bed& b = bed();
  for (auto _ : st) benchmark::DoNotOptimize(naiveVisible(b) < 1.0f - b.surface->m_CompleteRate);
}
BENCHMARK(BM_Scratch_Release_FullScan)->Unit(benchmark::kMicrosecond);
