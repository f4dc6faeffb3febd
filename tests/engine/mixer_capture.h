// The mixer's real output, for tests: SDL's disk audio driver stands in for a
// sound card (it writes the stream to a file, faster than real time) and the
// audio layer's output tap measures what the mixer hands over.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/audio/audio.h"

class MixerCapture {
 public:
  // Opens the device on the disk driver; false when it cannot be opened.
  bool open() {
    file_ = (std::filesystem::temp_directory_path() / ("escape_mixer_" + std::to_string(::getpid()) + ".raw")).string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);  // milliseconds per 1024 frames: about ten times real time
    bool ok = eng::audio::init(true);
    eng::audio::setOutputTap([this](const int16_t* s, int n) {
      std::lock_guard<std::mutex> lock(m_);
      for (int i = 0; i < n; ++i) {
        sumSq_ += double(s[i]) * s[i];
        if (s[i] != 0) ++nonZero_;
      }
      count_ += n;
    });
    return ok;
  }
  void close() {
    eng::audio::setOutputTap({});
    eng::audio::shutdown();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }
  void reset() {
    std::lock_guard<std::mutex> lock(m_);
    sumSq_ = 0;
    count_ = nonZero_ = 0;
  }
  // Root mean square of every sample since reset(), full scale 32767.
  double rms() {
    std::lock_guard<std::mutex> lock(m_);
    return count_ ? std::sqrt(sumSq_ / double(count_)) : 0;
  }
  // The square root of the summed squares since reset(): scales with the volume
  // whatever the length of the silence around the sound.
  double level() {
    std::lock_guard<std::mutex> lock(m_);
    return std::sqrt(sumSq_);
  }
  // Seconds of output that were not silent, at the device's rate and channels.
  double soundingSeconds() {
    int rate = 0, channels = 0;
    if (!eng::audio::deviceFormat(rate, channels) || rate <= 0 || channels <= 0) return 0;
    std::lock_guard<std::mutex> lock(m_);
    return double(nonZero_) / rate / channels;
  }

 private:
  std::mutex m_;
  std::string file_;
  double sumSq_ = 0;
  long count_ = 0, nonZero_ = 0;
};
