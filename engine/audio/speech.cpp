#include "engine/audio/speech.h"

#include <SDL.h>
#include <espeak-ng/speak_lib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/platform/log.h"

namespace eng::speech {
namespace {

struct Job {
  uint64_t id = 0;
  std::string text, voice;
  int outRate = 0, outChannels = 0;  // the device's format, 0: keep what the synthesiser makes
};

struct Result {
  uint64_t id = 0;
  std::vector<int16_t> samples;  // interleaved frames
  int rate = 0, channels = 1;
  float seconds = 0;      // wall clock spent synthesising
  std::string problem;    // logged once by the main thread
};

// The worker and its two queues. Never destroyed: sources with static
// lifetime may still ask for it while the program ends.
struct Worker {
  std::mutex m;
  std::condition_variable cv;
  std::deque<Job> jobs;
  std::map<uint64_t, Result> done;
  std::set<uint64_t> cancelled;  // requests nobody waits for any more
  std::thread thread;
  bool quit = false;
  uint64_t nextId = 1;
  std::set<std::string> logged;  // main thread: problems already told

  // Worker thread only.
  int rate = 0;
  bool started = false, failed = false;
  std::string voiceNow;
  std::vector<int16_t>* out = nullptr;
  uint64_t current = 0;

  static Worker& get() {
    static Worker* w = new Worker;
    return *w;
  }

  bool isCancelled(uint64_t id) {
    std::lock_guard<std::mutex> lock(m);
    return quit || cancelled.count(id) != 0;
  }

  static int onSamples(short* wav, int n, espeak_EVENT*) {
    Worker& w = get();
    if (wav && n > 0 && w.out) w.out->insert(w.out->end(), wav, wav + n);
    return w.isCancelled(w.current) ? 1 : 0;  // 1 stops the synthesis
  }

  void synthesise(const Job& j, Result& r) {
    if (!started) {
      started = true;
      rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
      failed = rate <= 0;
      if (!failed) espeak_SetSynthCallback(&Worker::onSamples);
    }
    if (failed) {
      r.problem = "read aloud: eSpeak NG could not start; lines stay silent";
      return;
    }
    if (voiceNow != j.voice) {
      espeak_VOICE v{};
      v.languages = j.voice.c_str();
      if (espeak_SetVoiceByProperties(&v) != EE_OK) {
        voiceNow.clear();
        r.problem = "read aloud: no eSpeak NG voice for '" + j.voice + "'; lines in it stay silent";
        return;
      }
      voiceNow = j.voice;
    }
    out = &r.samples;
    current = j.id;
    espeak_Synth(j.text.c_str(), j.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    out = nullptr;
    r.rate = rate;
    r.channels = 1;
    if (j.outRate > 0 && j.outChannels > 0 && (j.outRate != rate || j.outChannels != 1)) toDeviceFormat(r, j.outRate, j.outChannels);
  }

  // Resampled here, off the main thread, so the clip the main thread makes needs
  // no conversion.
  static void toDeviceFormat(Result& r, int outRate, int outChannels) {
    SDL_AudioStream* st = SDL_NewAudioStream(AUDIO_S16SYS, 1, r.rate, AUDIO_S16SYS, Uint8(outChannels), outRate);
    if (!st) return;  // the main thread's clip converts instead
    bool ok = SDL_AudioStreamPut(st, r.samples.data(), int(r.samples.size() * sizeof(int16_t))) == 0 && SDL_AudioStreamFlush(st) == 0;
    std::vector<int16_t> out(size_t(SDL_AudioStreamAvailable(st)) / sizeof(int16_t));
    if (ok && SDL_AudioStreamGet(st, out.data(), int(out.size() * sizeof(int16_t))) >= 0) {
      r.samples = std::move(out);
      r.rate = outRate;
      r.channels = outChannels;
    }
    SDL_FreeAudioStream(st);
  }

  void run() {
    for (;;) {
      Job j;
      {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return quit || !jobs.empty(); });
        if (quit) break;
        j = std::move(jobs.front());
        jobs.pop_front();
        if (cancelled.erase(j.id)) continue;
      }
      Result r;
      r.id = j.id;
      auto t0 = std::chrono::steady_clock::now();
      synthesise(j, r);
      r.seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - t0).count();
      std::lock_guard<std::mutex> lock(m);
      if (cancelled.erase(j.id)) continue;
      done[j.id] = std::move(r);
    }
    // eSpeak NG stays initialised for the life of the process: its terminate call
    // can wait forever on its own event thread, and a later worker uses it again.
  }

  uint64_t submit(std::string text, std::string voice, int outRate, int outChannels) {
    std::lock_guard<std::mutex> lock(m);
    if (!thread.joinable()) {
      quit = false;
      thread = std::thread([this] { run(); });
    }
    uint64_t id = nextId++;
    jobs.push_back({id, std::move(text), std::move(voice), outRate, outChannels});
    cv.notify_one();
    return id;
  }

  void cancel(uint64_t id) {
    std::lock_guard<std::mutex> lock(m);
    if (!done.erase(id)) cancelled.insert(id);
  }

  bool take(uint64_t id, Result& r) {
    std::lock_guard<std::mutex> lock(m);
    auto it = done.find(id);
    if (it == done.end()) return false;
    r = std::move(it->second);
    done.erase(it);
    return true;
  }
};

}  // namespace

// Main thread: the live sources, for active().
std::vector<const SpeechSource*>& sources() {
  static auto* v = new std::vector<const SpeechSource*>;
  return *v;
}

bool active() {
  for (const SpeechSource* s : sources())
    if (s->speaking()) return true;
  return false;
}

void shutdown() {
  Worker& w = Worker::get();
  {
    std::lock_guard<std::mutex> lock(w.m);
    w.quit = true;
    w.jobs.clear();
    w.done.clear();
    w.cancelled.clear();
    w.cv.notify_all();
  }
  if (w.thread.joinable()) w.thread.join();
}

}  // namespace eng::speech

namespace eng {

SpeechSource::SpeechSource() { speech::sources().push_back(this); }

SpeechSource::~SpeechSource() {
  std::erase(speech::sources(), this);
  if (pending_) speech::Worker::get().cancel(pending_);
}

void SpeechSource::say(const std::string& text, const std::string& languageTag) {
  stop();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  int rate = 0, channels = 0;
  audio::deviceFormat(rate, channels);  // silent: the synthesiser's own format will do
  pending_ = speech::Worker::get().submit(text, speech::voiceFor(languageTag), rate, channels);
}

void SpeechSource::stop() {
  if (pending_) speech::Worker::get().cancel(pending_);
  pending_ = 0;
  src_.stop();
}

bool SpeechSource::speaking() const { return pending_ != 0 || src_.isPlaying(); }

void SpeechSource::update() {
  if (!pending_) return;
  speech::Result r;
  speech::Worker& w = speech::Worker::get();
  if (!w.take(pending_, r)) return;
  pending_ = 0;
  lastSeconds_ = r.seconds;
  if (!r.problem.empty()) {
    if (w.logged.insert(r.problem).second) log::warning(r.problem);
    return;
  }
  if (r.samples.empty()) return;
  src_.setClip(audio::makeClip("speech", r.samples.data(), r.samples.size() / size_t(r.channels), r.rate, r.channels));
  src_.setLoop(false);
  src_.play();
}

}  // namespace eng
