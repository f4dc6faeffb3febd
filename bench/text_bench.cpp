// Text layout costs: one dialogue paragraph wrapped into the dialogue box, per language.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/text_raster.h"

using namespace eng;

namespace {
void wrap(benchmark::State& state, const char* lang, const char* text) {
  textr::setLanguage(lang);
  textr::Params p;
  p.text = text;
  p.fontPx = 30;
  p.boxW = 1000;
  for (auto _ : state) benchmark::DoNotOptimize(textr::layoutLines(p));
  textr::setLanguage("zh-Hans");
}
void BM_WrapDialogueEnglish(benchmark::State& state) {
  wrap(state, "en",
       "The old clock on the wall stopped at a quarter past three. Somebody wrote four digits on the back of the "
       "photograph, but the last one is smudged... Maybe the drawer under the window holds the rest of the code.");
}
void BM_WrapDialogueJapanese(benchmark::State& state) {
  wrap(state, "ja",
       "壁の古い時計は三時十五分で止まっている。写真の裏に誰かが四桁の数字を書いたけれど、最後の一つはにじんでいる……"
       "窓の下の引き出しに、残りの暗証番号があるかもしれない。");
}
// A designer's slip in a dialogue line, state.range(0) characters long: nested tags
// around words; one word without a break; tags never closed (all literal text).
std::string longLine(int kind, size_t n) {
  std::string s;
  while (s.size() < n) {
    if (kind == 0) s += "<b>bold <i>and <color=#ff8800>orange</color> italic</i> words</b> ";
    else if (kind == 1) s += "abcdefghij";
    else s += "<b<i<color=#12 x";
  }
  return s;
}
void BM_LayoutLongLine(benchmark::State& state) {
  textr::setLanguage("en");
  textr::Params p;
  p.text = longLine(int(state.range(1)), size_t(state.range(0)));
  p.fontPx = 30;
  p.boxW = 1000;
  for (auto _ : state) benchmark::DoNotOptimize(textr::layoutLines(p));
  state.SetComplexityN(state.range(0));
  textr::setLanguage("zh-Hans");
}
BENCHMARK(BM_WrapDialogueEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapDialogueJapanese)->Unit(benchmark::kMicrosecond);
// kind 0: nested tags, 1: one long word, 2: unclosed tags
BENCHMARK(BM_LayoutLongLine)
    ->ArgsProduct({{2500, 5000, 10000, 20000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
}  // namespace
