// The mixer's real output, for tests: SDL's disk audio driver stands in for a
// sound card (it pulls the stream faster than real time) and the audio layer's
// output tap measures what the mixer hands over. The driver's file is /dev/null:
// the tap has everything a test reads, and a test that hangs or is killed with
// the device open must not leave a file growing by 2 MB a second behind it.
#pragma once
#include <stdlib.h>

#include <cmath>
#include <mutex>

#include "engine/audio/audio.h"

class MixerCapture {
 public:
  // Opens the device on the disk driver; false when it cannot be opened.
  bool open() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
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
  double sumSq_ = 0;
  long count_ = 0, nonZero_ = 0;
};
