// Read aloud in a web page: the browser's own speech synthesis (the Web Speech API), in
// the voices it has for the language. The page speaks one line at a time: a new line
// cuts off the one before, as a source's own new line does on a desktop. The browser
// speaks past the game's mixer, so the line gets the listener's and the source's volume
// itself. A page without speech synthesis, or without a voice for the language, stays
// silent and says so once in the log; so does a run whose sound is silent (a script's).
#include <emscripten.h>

#include <set>
#include <vector>

#include "engine/audio/speech.h"
#include "engine/platform/log.h"

namespace eng::speech {
namespace {

// Speaks a line; returns its number (0: the page cannot speak), -1 when the browser has
// voices but none for the language.
EM_JS(int, web_say, (const char* text, const char* lang, float volume), {
  if (!('speechSynthesis' in window) || typeof SpeechSynthesisUtterance === 'undefined') return 0;
  var tag = UTF8ToString(lang), want = tag.split(/[-_]/)[0].toLowerCase();
  var voices = window.speechSynthesis.getVoices();
  var voice = null;
  for (var i = 0; i < voices.length && !voice; i++)
    if (voices[i].lang.toLowerCase() === tag.toLowerCase()) voice = voices[i];
  for (var i = 0; i < voices.length && !voice; i++)
    if (voices[i].lang.split(/[-_]/)[0].toLowerCase() === want) voice = voices[i];
  if (voices.length && !voice) return -1;
  var u = new SpeechSynthesisUtterance(UTF8ToString(text));
  u.lang = tag;
  if (voice) u.voice = voice;
  u.volume = volume;
  var id = Module.escapeSpeechNext = (Module.escapeSpeechNext || 0) + 1;
  u.onend = u.onerror = function() { if (Module.escapeSpeaking === id) Module.escapeSpeaking = 0; };
  window.speechSynthesis.cancel();
  Module.escapeSpeaking = id;
  window.speechSynthesis.speak(u);
  return id;
});

EM_JS(int, web_speaking, (), { return Module.escapeSpeaking || 0; });

EM_JS(void, web_stop, (int id), {
  if (Module.escapeSpeaking !== id) return;
  Module.escapeSpeaking = 0;
  if ('speechSynthesis' in window) window.speechSynthesis.cancel();
});

std::vector<const SpeechSource*>& sources() {
  static auto* v = new std::vector<const SpeechSource*>;
  return *v;
}

void tellOnce(const std::string& problem) {
  static std::set<std::string> told;
  if (told.insert(problem).second) log::warning(problem);
}

}  // namespace

bool active() {
  for (const SpeechSource* s : sources())
    if (s->speaking()) return true;
  return false;
}

void shutdown() {}

}  // namespace eng::speech

namespace eng {

SpeechSource::SpeechSource() { speech::sources().push_back(this); }

SpeechSource::~SpeechSource() {
  std::erase(speech::sources(), this);
  stop();
}

void SpeechSource::say(const std::string& text, const std::string& languageTag) {
  stop();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  int rate = 0, channels = 0;
  if (!audio::deviceFormat(rate, channels)) return;  // a silent run (scripted, headless) speaks no more than it plays
  int id = speech::web_say(text.c_str(), languageTag.c_str(), audio::masterVolume() * src_.volume());
  if (id == 0) speech::tellOnce("read aloud: this browser cannot speak; lines stay silent");
  else if (id < 0) speech::tellOnce("read aloud: the browser has no voice for '" + languageTag + "'; lines in it stay silent");
  else pending_ = uint64_t(id);
}

void SpeechSource::stop() {
  if (pending_) speech::web_stop(int(pending_));
  pending_ = 0;
}

// The line being spoken is this source's (the page speaks one line at a time).
bool SpeechSource::speaking() const { return pending_ != 0 && uint64_t(speech::web_speaking()) == pending_; }

void SpeechSource::update() {
  if (pending_ && uint64_t(speech::web_speaking()) != pending_) pending_ = 0;
}

}  // namespace eng
