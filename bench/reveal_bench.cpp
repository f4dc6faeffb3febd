// A dialogue line being typed: what one frame of it costs to rasterise. The line is
// laid out whole and only its first characters are drawn (the typing the game does),
// next to the same frame rasterised from the typed part alone, and the finished line.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "engine/render/text_raster.h"
#include "engine/ui/rich_text.h"

using namespace eng;

namespace {
const char* kLine =
    "The old clock on the wall stopped at a quarter past three. Somebody wrote four digits on the back of the "
    "photograph, but the last one is smudged... Maybe the drawer under the window holds the rest of the code.";

textr::Params params(const std::string& text) {
  textr::Params p;
  p.text = text;
  p.fontPx = 30;
  p.boxW = 1000;
  p.boxH = 130;
  return p;
}
void run(benchmark::State& state, const textr::Params& p) {
  textr::setLanguage("en");
  for (auto _ : state) {
    textr::Raster r = textr::render(p);
    benchmark::DoNotOptimize(r.surface);
    if (r.surface) SDL_FreeSurface(r.surface);
  }
}
// Half the line shown, the whole line laid out.
void BM_TypingFrameRevealed(benchmark::State& state) {
  textr::Params p = params(kLine);
  p.visibleChars = rich::visibleLength(kLine) / 2;
  run(state, p);
}
// Half the line shown, laid out alone (a word at the edge would jump when it grows).
void BM_TypingFramePrefixAlone(benchmark::State& state) {
  run(state, params(rich::truncateVisible(kLine, rich::visibleLength(kLine) / 2)));
}
void BM_WholeLine(benchmark::State& state) { run(state, params(kLine)); }
BENCHMARK(BM_TypingFrameRevealed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypingFramePrefixAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeLine)->Unit(benchmark::kMicrosecond);
}  // namespace
