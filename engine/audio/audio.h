// Audio: clips, sources and a listener over SDL_mixer.
//
// Two backends share one bookkeeping layer, so game logic and tests behave the
// same with or without sound hardware:
//  - device: an SDL_mixer output (44.1 kHz stereo), one mixer channel per voice;
//  - silent: no output at all; update(dt) advances each voice's play time, so
//    non-looping clips end and one-shots expire exactly as they would audibly.
// The silent backend is used when init(false) is called, when the audio driver
// is SDL's "dummy" one (headless CI), when no device can be opened, and before
// init() / after shutdown().
//
// A voice is one clip playing on one mixer channel. A source's main clip has a
// channel of its own for as long as it plays or is paused; one-shots each take a
// free channel and never touch the main clip. The channel pool grows on demand
// up to kMaxChannels; past that a new one-shot replaces the oldest one-shot.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace eng::audio {

constexpr int kDeviceRate = 44100;
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

// Opens the device when wantDevice and one exists; otherwise runs silent.
// Returns true when a real device is open (false is not an error: the silent
// backend is fully usable). Calling it again restarts the layer.
bool init(bool wantDevice);
void shutdown();  // stops every voice; sources and clips stay valid
bool isSilent();

// Silent backend: advances playback by dt seconds. Device: reaps voices the
// mixer has finished (dt is ignored). Call once per frame.
void update(float dt);

// Voices currently sounding, main clips and one-shots alike; paused ones are
// not counted.
int activeVoices();

// The active listener's volume, or 1 when there is no listener.
float masterVolume();

// What the mixer sends to the device after mixing every voice and applying the
// volumes: interleaved signed 16-bit frames at the device's rate and channel
// count. The tap runs on SDL's audio thread; an empty function removes it.
// Device backend only (the silent backend produces no output).
using OutputTap = std::function<void(const int16_t* samples, int count)>;
void setOutputTap(OutputTap tap);
// The device's format while one is open: frames per second and channels.
bool deviceFormat(int& rate, int& channels);

class Clip {
 public:
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  std::string name;  // file name without folder and extension
  float durationSeconds() const { return duration_; }

 private:
  Clip() = default;
  friend std::shared_ptr<Clip> loadClip(const std::string& path);
  friend struct Backend;

  friend std::shared_ptr<Clip> makeClip(const std::string& name, const int16_t* samples, size_t frames, int rate, int channels);
  std::string path_;
  std::string bytes_;  // a clip made in memory keeps its WAV bytes, to load again on a later device
  float duration_ = 0;
  Mix_Chunk* chunk_ = nullptr;  // decoded samples; only when loaded on a device
};
using ClipPtr = std::shared_ptr<Clip>;

// Loads a WAV or OGG (Vorbis or Opus) file; on a device, also anything else the
// mixer decodes. The silent backend reads only the WAV or OGG headers, to learn
// the duration. A missing or broken file is logged as an error and yields
// nullptr; so is a WAV or OGG whose headers are broken, on either backend.
ClipPtr loadClip(const std::string& path);
// A clip from samples made in memory: signed 16-bit, interleaved frames of
// `channels` samples, `rate` frames per second. The mixer converts them to the
// device's format when one is open; samples already in that format (see
// deviceFormat) are only copied.
ClipPtr makeClip(const std::string& name, const int16_t* samples, size_t frames, int rate, int channels = 1);

class Source {
 public:
  Source() = default;
  ~Source();  // stops the main clip and every one-shot of this source
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  // Changing the clip stops the main clip.
  void setClip(ClipPtr clip);
  const ClipPtr& clip() const { return clip_; }
  // Read when the main clip starts: changing it mid-play applies to the next play().
  void setLoop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_; }
  // 0..1; scales the main clip and this source's one-shots, at once.
  void setVolume(float v);
  float volume() const { return volume_; }

  void play();     // resumes when paused, otherwise (re)starts from the beginning
  void pause();
  void unPause();
  void stop();     // the main clip only; one-shots run to their end
  bool isPlaying() const;  // main clip sounding (false while paused)
  bool isPaused() const;

  // Plays a clip once over whatever this source is playing; one-shots overlap.
  void playOneShot(ClipPtr clip, float volume = 1);

 private:
  ClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1;
};

// Master volume. At most one listener is active: the most recently created one
// still alive. Destroying it hands the role back to the previous one.
class Listener {
 public:
  Listener();
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  void setVolume(float v);  // 0..1
  float volume() const { return volume_; }
  bool isActive() const;

 private:
  float volume_ = 1;
};

}  // namespace eng::audio
