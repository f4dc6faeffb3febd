// Read aloud: text spoken by eSpeak NG. One worker thread synthesises into
// memory (eSpeak NG is not reentrant, so it only ever runs there); the main
// thread turns a finished line into a clip and plays it on an ordinary audio
// source, so the listener's volume applies as to every other sound. The frame
// never waits for the synthesiser: a line is handed over and picked up later.
//
// A language the installed voices do not cover is logged once and stays silent;
// so does everything when eSpeak NG cannot start.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"

namespace eng::speech {

// eSpeak NG's language for a language tag: "zh" (any script or region) is
// Mandarin, "cmn"; others by their language subtag ("en-GB" -> "en").
std::string voiceFor(const std::string& languageTag);

// Ends the worker (it is started by the first line); lines still coming are dropped.
void shutdown();

// Some source is synthesising or speaking a line (the main loop keeps frames coming).
bool active();

}  // namespace eng::speech

namespace eng {

class SpeechSource : public Component {
 public:
  SpeechSource();
  ~SpeechSource() override;
  // Speaks plain text (no markup) in the language of the tag, cutting off whatever
  // this source says now.
  void say(const std::string& text, const std::string& languageTag);
  void stop();
  // Synthesising or playing a line.
  bool speaking() const;
  bool synthesising() const { return pending_ != 0; }
  audio::Source& source() { return src_; }
  // Wall-clock seconds the worker took for the last line it finished.
  float lastSynthesisSeconds() const { return lastSeconds_; }
  void update() override;

 private:
  audio::Source src_;
  uint64_t pending_ = 0;  // the request being synthesised, 0: none
  float lastSeconds_ = 0;
};

}  // namespace eng
