// Read aloud: eSpeak NG's voice through the mixer, measured at the mixer's output.
#include "engine/audio/speech.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/log.h"
#include "mixer_capture.h"

using namespace eng;

namespace {

// Only the language part of a tag counts, in either case and with "-" or "_" before the rest:
// "fr-CA" gives "fr", "RU" gives "ru".
TEST(SpeechVoice, LanguageTagsNameTheSynthesisersLanguages) {
  struct {
    const char* tag;
    const char* voice;
  } cases[] = {{"zh", "cmn"}, {"zh-Hant", "cmn"}, {"zh_CN", "cmn"}, {"en-GB", "en"}, {"de", "de"}, {"RU", "ru"}, {"fr-CA", "fr"}, {"ja", "ja"}, {"ko", "ko"}};
  for (auto& c : cases) EXPECT_EQ(speech::voiceFor(c.tag), c.voice) << c.tag;
}

class SpeechOnDevice : public ::testing::Test {
 protected:
  MixerCapture mixer;
  std::unique_ptr<GameObject> holder;  // the source lives on an object as in the game
  SpeechSource* voice = nullptr;
  std::vector<std::string> warnings;
  int listener = 0;

  void SetUp() override {
    if (!mixer.open()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    holder.reset(new GameObject("Voice"));
    voice = holder->addComponent<SpeechSource>();
    listener = log::addListener([this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Warning) warnings.push_back(m);
    });
  }
  // Runs after a skipped SetUp too, when there is no listener and no object. Otherwise the source
  // goes first, then the speech engine, and the device they play through last.
  void TearDown() override {
    if (listener) log::removeListener(listener);
    holder.reset();
    speech::shutdown();
    mixer.close();
  }
  // Speaks a line and waits (wall clock) until the mixer has played all of it.
  void speak(const std::string& text, const std::string& lang) {
    // Drops what earlier lines left in the sums, so the measurements afterwards belong to this
    // line.
    mixer.reset();
    voice->say(text, lang);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // No game loop runs here, so the source and the audio layer are updated by hand until the line
    // ends or a minute has passed.
    while (voice->speaking() && std::chrono::steady_clock::now() < until) {
      voice->update();
      audio::update(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(voice->speaking()) << "the line never ended";
  }
};

TEST_F(SpeechOnDevice, TheListenersVolumeScalesTheVoiceAndZeroSilencesIt) {
  const std::string line = "The door is locked, and the keypad wants four digits.";
  speak(line, "en");
  // Read now, because the next speak() resets the mixer's sums.
  double full = mixer.level();
  EXPECT_GT(mixer.rms(), 300) << "the voice reaches the mixer's output";
  EXPECT_GT(mixer.soundingSeconds(), 1.0);
  audio::Listener half;
  half.setVolume(0.5f);
  speak(line, "en");
  EXPECT_NEAR(mixer.level() / full, 0.5, 0.03);
  half.setVolume(0);
  speak(line, "en");
  // Exactly zero: a single sample other than zero would raise the level.
  EXPECT_EQ(mixer.level(), 0);
}

// Both lines must still end, since speak() fails on one that goes on speaking. The warning is then
// counted by its text over both.
TEST_F(SpeechOnDevice, AMissingVoiceIsSilentAndToldOnce) {
  speak("Nothing to hear here.", "xx");
  speak("Nor here.", "xx");
  EXPECT_EQ(mixer.rms(), 0);
  int told = 0;
  for (auto& w : warnings) told += w.find("no eSpeak NG voice for 'xx'") != std::string::npos;
  EXPECT_EQ(told, 1);
}

// The same word spoken alone afterwards is the measure. Had the long sentence been heard as well,
// the first reading would be longer by far more than the 0.05 s allowed.
TEST_F(SpeechOnDevice, ANewLineCutsOffTheOneBefore) {
  voice->say("This long sentence would take several seconds to say from its first word to its very last one.", "en");
  speak("Stop.", "en");
  double shortLine = mixer.soundingSeconds();
  speak("Stop.", "en");
  EXPECT_NEAR(shortLine, mixer.soundingSeconds(), 0.05) << "only the second line was heard";
  EXPECT_LT(shortLine, 1.5);
}

}  // namespace
