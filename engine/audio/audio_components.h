// Scene components over the audio layer: an object hears through its
// AudioListener and plays through AudioSources.
#pragma once
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"

namespace eng {

class AudioSource : public Component {
 public:
  audio::Source& source() { return src_; }
  void setClip(audio::ClipPtr c) { src_.setClip(std::move(c)); }
  void setLoop(bool l) { src_.setLoop(l); }
  void play() { src_.play(); }
  void pause() { src_.pause(); }
  void unPause() { src_.unPause(); }
  void stop() { src_.stop(); }
  bool isPlaying() const { return src_.isPlaying(); }
  void playOneShot(audio::ClipPtr c, float volume = 1) { src_.playOneShot(std::move(c), volume); }
  bool playOnAwake_ = false;  // sources never start by themselves unless asked

 private:
  audio::Source src_;
};

class AudioListener : public Component {
 public:
  audio::Listener& listener() { return l_; }

 private:
  audio::Listener l_;
};

}  // namespace eng
