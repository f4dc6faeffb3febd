// Text layout costs: one dialogue paragraph wrapped into the dialogue box, per language.
#include <benchmark/benchmark.h>

#include "engine/render/text_raster.h"

using namespace eng;

namespace {
// Times only the layout: the language and the parameters are set once, outside the loop. The
// language is shared state rather than part of Params, so it is put back to zh-Hans for whatever
// runs next.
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
// Unlike the English paragraph, this one has no spaces, so line breaks cannot depend on them.
void BM_WrapDialogueJapanese(benchmark::State& state) {
  wrap(state, "ja",
       "壁の古い時計は三時十五分で止まっている。写真の裏に誰かが四桁の数字を書いたけれど、最後の一つはにじんでいる……"
       "窓の下の引き出しに、残りの暗証番号があるかもしれない。");
}
BENCHMARK(BM_WrapDialogueEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapDialogueJapanese)->Unit(benchmark::kMicrosecond);
}  // namespace
