// Read aloud: how long eSpeak NG takes for a dialogue line in each of the seven
// languages, resampling to the device's format included (on the worker thread:
// the frame never waits for it), and the one piece that does run on the main
// thread when a line is ready: its samples, already in the device's format,
// become a clip (a 3 s line at 44.1 kHz stereo on SDL's disk driver standing in
// for a sound card). Beside it, the same clip made from the synthesiser's own
// 22.05 kHz mono, which the mixer would have to resample on the main thread.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/speech.h"
#include "engine/platform/log.h"

using namespace eng;

namespace {
const char* const kLangs[] = {"zh", "en", "de", "ru", "fr", "ja", "ko"};

// The opening line of level 3 (a long one) in the seven columns of the localisation file.
std::string line(int column) {
  static nlohmann::json rows = [] {
    std::ifstream in(std::string(ESCAPE_SOURCE_DIR) + "/content/Texts/LanguageText.json");
    return nlohmann::json::parse(in)["Infos"];
  }();
  for (auto& r : rows)
    if (r["ID"] == "M3_Chat0_1") return r["Texts"][column].get<std::string>();
  return "The door is locked, and the keypad wants four digits.";
}

void BM_SynthesiseALine(benchmark::State& state) {
  log::setQuiet(true);
  audio::init(false);
  GameObject holder("Voice");
  auto* voice = holder.addComponent<SpeechSource>();
  int column = int(state.range(0));
  std::string text = line(column);
  voice->say(text, kLangs[column]);  // the first line of a language loads its voice
  while (voice->synthesising()) {
    voice->update();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (auto _ : state) {
    voice->say(text, kLangs[column]);
    while (voice->synthesising()) {
      voice->update();
      std::this_thread::yield();
    }
    state.SetIterationTime(voice->lastSynthesisSeconds());
  }
  voice->stop();
  state.SetLabel(kLangs[column]);
}
BENCHMARK(BM_SynthesiseALine)->DenseRange(0, 6)->UseManualTime()->Unit(benchmark::kMillisecond);

// range(0): 1 = samples in the device's format (as the worker hands them over), 0 = as synthesised.
void BM_ClipFromALineOnTheDevice(benchmark::State& state) {
  log::setQuiet(true);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  int rate = 0, channels = 0;
  if (!audio::init(true) || !audio::deviceFormat(rate, channels)) {
    state.SkipWithError("no disk audio driver");
    return;
  }
  bool converted = state.range(0) == 1;
  int r = converted ? rate : 22050, c = converted ? channels : 1;
  std::vector<int16_t> samples(size_t(3 * r * c));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(8000 * ((i / 50) % 2 ? 1 : -1));
  for (auto _ : state) benchmark::DoNotOptimize(audio::makeClip("line", samples.data(), samples.size() / size_t(c), r, c));
  audio::shutdown();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  state.SetLabel(converted ? "in the device's format" : "as synthesised");
}
BENCHMARK(BM_ClipFromALineOnTheDevice)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
