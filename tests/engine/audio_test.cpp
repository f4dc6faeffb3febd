/*
 * Tests clips, sources and listeners with no sound device. Small builders assemble WAV and Ogg
 * files byte by byte, the fixture writes them to a temporary folder, and loadClip reads their
 * length from the headers. Playback runs on a simulated clock: time passes only through
 * audio::update(dt), so every expected end can be worked out from clip length and steps.
 * activeVoices() counts main clips and one-shots over all sources together.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/log.h"

namespace {

namespace audio = eng::audio;
namespace fs = std::filesystem;

// ---- byte builders for test files

void putLe(std::string& s, uint64_t v, int bytes) {
  // Lowest byte first: 1500 (0x05DC) in two bytes gives DC 05. Beyond eight bytes it writes zeros,
  // because shifting a 64-bit value by 64 or more is undefined.
  for (int i = 0; i < bytes; ++i) s.push_back(i < 8 ? char((v >> (8 * i)) & 0xFF) : '\0');
}

// declared lets a test state a size that differs from the body. The pad byte for odd bodies is not
// part of the size: a 3-byte body declares 3 and takes up 4.
std::string chunk(const std::string& id, const std::string& body, std::optional<uint32_t> declared = {}) {
  std::string s = id;
  putLe(s, declared.value_or(uint32_t(body.size())), 4);
  s += body;
  if (body.size() % 2) s.push_back('\0');
  return s;
}

std::string fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                    std::optional<uint16_t> blockAlign = {}) {
  // Bytes per frame, for example 2 channels of 24 bits give 6. For 4-bit mono the formula rounds
  // down to 0, so compressed formats pass their block size explicitly.
  uint16_t align = blockAlign.value_or(uint16_t(channels * bits / 8));
  std::string f;
  putLe(f, tag, 2);
  putLe(f, channels, 2);
  putLe(f, rate, 4);
  putLe(f, uint64_t(rate) * align, 4);
  putLe(f, align, 2);
  putLe(f, bits, 2);
  return f;
}

// WAVE_FORMAT_EXTENSIBLE carrying the real tag in its sub-format GUID.
std::string extensibleFmtBody(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::string f = fmtBody(0xFFFE, channels, rate, bits);
  // The 22 extra bytes are 2 for valid bits, 4 for the channel mask and 16 for the GUID, whose
  // first two bytes are the real format tag.
  putLe(f, 22, 2);    // extra size
  putLe(f, bits, 2);  // valid bits
  putLe(f, 0, 4);     // channel mask
  putLe(f, subTag, 2);
  // The explicit length is needed because the literal starts with a zero byte, where a plain C
  // string would end.
  f += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  return f;
}

std::string riff(const std::string& chunks) {
  std::string s = "RIFF";
  // The size covers the word WAVE and the chunks but not the 8 bytes before it, so a file with no
  // chunks says 4.
  putLe(s, 4 + chunks.size(), 4);
  return s + "WAVE" + chunks;
}

// Writes silence, as the tests look at length and not at sound. 12000 stereo frames of 24 bits
// take 72000 bytes.
std::string pcmWav(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames) {
  return riff(chunk("fmt ", fmtBody(1, channels, rate, bits)) +
              chunk("data", std::string(size_t(frames) * channels * bits / 8, '\0')));
}

// Builds a page holding one complete packet. granule is the stream position at its end, from which
// the clip's length is taken.
std::string oggPage(uint32_t serial, uint64_t granule, const std::string& payload) {
  std::string s = "OggS";
  s.push_back('\0');  // version
  s.push_back('\0');  // header type
  putLe(s, granule, 8);
  putLe(s, serial, 4);
  putLe(s, 0, 4);  // sequence
  putLe(s, 0, 4);  // checksum: not read
  std::string lacing;
  size_t left = payload.size();
  // A packet is cut into 255-byte segments and ended by a shorter one: 300 gives 255, 45, and 510
  // gives 255, 255, 0. The final 0 matters, since without it the packet would continue on the next
  // page. The count must fit in one byte, which limits the payload to 65024 bytes.
  do {
    size_t seg = std::min<size_t>(left, 255);
    lacing.push_back(char(seg));
    left -= seg;
    if (seg < 255) break;
  } while (true);
  s.push_back(char(lacing.size()));
  return s + lacing + payload;
}

std::string vorbisIdent(uint32_t rate) {
  std::string p("\x01vorbis", 7);
  putLe(p, 0, 4);  // version
  p.push_back(2);  // channels
  putLe(p, rate, 4);
  putLe(p, 0, 12);  // bitrates
  p.push_back(char(0xB8));  // block sizes
  p.push_back(1);           // framing
  return p;
}

std::string opusHead(uint16_t preSkip) {
  std::string p = "OpusHead";
  p.push_back(1);
  p.push_back(2);
  // Samples to discard at the start, which the reader has to subtract from the granule.
  putLe(p, preSkip, 2);
  // Informative only: Opus granules count at 48 kHz whatever this field says.
  putLe(p, 48000, 4);
  putLe(p, 0, 2);
  p.push_back(0);
  return p;
}

// ---- fixtures

struct AudioLogCapture {
  std::vector<std::string> errors;
  int id;
  AudioLogCapture() {
    eng::log::setQuiet(true);
    // Captures this, so the object must stay at its address while it is registered.
    id = eng::log::addListener([this](const std::string& m, const std::string&, eng::LogType t) {
      if (t == eng::LogType::Error) errors.push_back(m);
    });
  }
  ~AudioLogCapture() {
    eng::log::removeListener(id);
    eng::log::setQuiet(false);
  }
};

// Base of all the audio tests. The log capture is a member, so it is in place before SetUp and
// stays until after TearDown, and errors from start-up and shutdown are caught too.
class AudioEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    // false asks for the silent backend, which keeps the tests independent of the machine's sound
    // hardware.
    audio::init(false);
    char tmpl[] = "/tmp/audio_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    audio::shutdown();
    std::error_code ec;
    // The error_code form keeps a failed clean-up from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }

  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = (fs::path(dir_) / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller loads it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A silent mono clip of the given length (8 kHz, 16-bit).
  audio::ClipPtr clipOf(float seconds, const std::string& name = "clip") {
    // Rounds to whole frames, so 0.1 s gives 800 despite float error. The file name also becomes
    // the clip's name, and reusing one overwrites the earlier file.
    auto c = audio::loadClip(write(name + ".wav", pcmWav(8000, 1, 16, uint32_t(std::lround(seconds * 8000)))));
    EXPECT_NE(c, nullptr);
    return c;
  }

  AudioLogCapture log_;
  std::string dir_;
};

// ---- clips

class AudioClipTest : public AudioEnv {};

TEST_F(AudioClipTest, DurationComesFromTheWavHeader) {
  const std::string odd("\x01\x02\x03", 3);
  // Seconds are frames divided by rate. The extensible case has 1200 bytes at 4 per frame, so 300
  // frames at 1000 Hz make 0.3 s. The fact chunk's DC 05 00 00 is 1500 frames, or 1.5 s. The
  // truncated case claims 2000 bytes but holds 200, so 100 frames make 0.1 s.
  struct Case {
    const char* label;
    std::string bytes;
    float seconds;
  } cases[] = {
      {"mono 16-bit", pcmWav(22050, 1, 16, 22050), 1.0f},
      {"stereo 16-bit", pcmWav(44100, 2, 16, 22050), 0.5f},
      {"mono 8-bit", pcmWav(8000, 1, 8, 4000), 0.5f},
      {"stereo 24-bit", pcmWav(48000, 2, 24, 12000), 0.25f},
      {"float 32-bit", riff(chunk("fmt ", fmtBody(3, 1, 1000, 32)) + chunk("data", std::string(8000, '\0'))), 2.0f},
      {"extensible PCM", riff(chunk("fmt ", extensibleFmtBody(1, 2, 1000, 16)) + chunk("data", std::string(1200, '\0'))), 0.3f},
      // An odd-sized chunk is padded to even length; the data chunk follows the pad.
      {"odd chunk before data", riff(chunk("fmt ", fmtBody(1, 1, 1000, 16)) + chunk("LIST", odd) + chunk("data", std::string(500, '\0'))), 0.25f},
      // Compressed encodings count frames in the fact chunk.
      {"ADPCM with fact", riff(chunk("fmt ", fmtBody(2, 1, 1000, 4, 256)) + chunk("fact", std::string("\xDC\x05\0\0", 4)) + chunk("data", std::string(256, '\0'))), 1.5f},
      // A data chunk that claims more than the file holds counts what is there.
      {"truncated data", riff(chunk("fmt ", fmtBody(1, 1, 1000, 16)) + chunk("data", std::string(200, '\0'), 2000)), 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // All cases reuse one file name, so the loader has to read the file each time and not hand
    // back a clip remembered by its path.
    auto clip = audio::loadClip(write("tone.wav", c.bytes));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "tone");
    EXPECT_NEAR(clip->durationSeconds(), c.seconds, 1e-6);
  }
  EXPECT_TRUE(log_.errors.empty());
}

TEST_F(AudioClipTest, DurationComesFromTheLastOggGranule) {
  const std::string data(300, 'x');  // longer than one lacing segment
  // The last usable granule divided by the rate: 66150 / 44100 is 1.5 s. In the noisy case 44100 /
  // 22050 gives 2 s, while the pages after it would give other lengths if counted. Opus gives
  // (48312 - 312) / 48000, or 1 s.
  struct Case {
    const char* label;
    std::string bytes;
    float seconds;
  } cases[] = {
      {"vorbis", oggPage(7, 0, vorbisIdent(44100)) + oggPage(7, 22050, data) + oggPage(7, 66150, data), 1.5f},
      // Only pages of the first stream count; a page on which no packet ends
      // (granule -1) and a cut-off last page are skipped.
      {"vorbis, trailing noise",
       oggPage(7, 0, vorbisIdent(22050)) + oggPage(7, 44100, data) + oggPage(9, 999999, data) +
           oggPage(7, ~uint64_t(0), data) + oggPage(7, 88200, data).substr(0, 40),
       2.0f},
      // Opus always counts 48 kHz samples and starts after the pre-skip.
      {"opus", oggPage(3, 0, opusHead(312)) + oggPage(3, 48312, data), 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto clip = audio::loadClip(write("theme.ogg", c.bytes));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "theme");
    EXPECT_NEAR(clip->durationSeconds(), c.seconds, 1e-6);
  }
  EXPECT_TRUE(log_.errors.empty());
}

TEST_F(AudioClipTest, MissingOrBrokenFilesAreLoggedAndYieldNull) {
  // These two parts are valid, so each case that uses them has a single thing wrong.
  const std::string fmt = chunk("fmt ", fmtBody(1, 1, 8000, 16));
  const std::string data = chunk("data", std::string(100, '\0'));
  // The zero-channel case passes a block size of 2, because the computed one would be 0 and could
  // be what gets refused. The mismatch case gives 3 where 2 channels of 16 bits need 4.
  struct Case {
    const char* label;
    std::optional<std::string> bytes;  // none: the file does not exist
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", std::string()},
      {"text", std::string("not a sound at all")},
      {"RIFF without WAVE", std::string("RIFF\x04\0\0\0AVI ", 12)},
      {"no chunks", riff("")},
      {"no data chunk", riff(fmt)},
      {"no fmt chunk", riff(data)},
      {"short fmt chunk", riff(chunk("fmt ", std::string(8, '\0')) + data)},
      {"zero channels", riff(chunk("fmt ", fmtBody(1, 0, 8000, 16, 2)) + data)},
      {"zero rate", riff(chunk("fmt ", fmtBody(1, 1, 0, 16)) + data)},
      {"block size mismatch", riff(chunk("fmt ", fmtBody(1, 2, 8000, 16, 3)) + data)},
      {"compressed without fact", riff(chunk("fmt ", fmtBody(2, 1, 8000, 4, 256)) + data)},
      {"ogg, not vorbis or opus", oggPage(1, 0, std::string("\x05vorbis-setup-header-here", 25))},
      {"ogg, cut-off first page", oggPage(1, 0, vorbisIdent(44100)).substr(0, 30)},
      {"ogg, zero rate", oggPage(1, 0, vorbisIdent(0)) + oggPage(1, 100, "abc")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    log_.errors.clear();
    std::string path = c.bytes ? write("bad.wav", *c.bytes) : (fs::path(dir_) / "absent.wav").string();
    EXPECT_EQ(audio::loadClip(path), nullptr);
    // Exactly one error per failed load, and it must contain the path.
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_NE(log_.errors[0].find(path), std::string::npos) << log_.errors[0];
  }
  log_.errors.clear();
  EXPECT_EQ(audio::loadClip(dir_), nullptr);  // a folder is not a clip
  EXPECT_EQ(log_.errors.size(), 1u);
}

// ---- sources

enum class Op { Play, Pause, UnPause, Stop, Update };
// One action and the state expected right after it. voices is the count for the whole audio layer,
// not just this source.
struct Step {
  Op op;
  float dt;  // for Update
  bool playing, paused;
  int voices;
};

void runSteps(audio::Source& s, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    // Adds the step number to a failure message, as all steps share the same three checks.
    SCOPED_TRACE("step " + std::to_string(i));
    const Step& st = steps[i];
    switch (st.op) {
      case Op::Play: s.play(); break;
      case Op::Pause: s.pause(); break;
      case Op::UnPause: s.unPause(); break;
      case Op::Stop: s.stop(); break;
      case Op::Update: audio::update(st.dt); break;
    }
    EXPECT_EQ(s.isPlaying(), st.playing);
    EXPECT_EQ(s.isPaused(), st.paused);
    EXPECT_EQ(audio::activeVoices(), st.voices);
  }
}

class AudioSourceTest : public AudioEnv {};

TEST_F(AudioSourceTest, PlayPauseResumeStopFollowPlaybackTime) {
  // The clip lasts 1 s. In the first case 0.4, 0.5 and 0.1 s of playing add up to the end, while
  // the 5 s spent paused count for nothing. In the restart case 0.8 s is thrown away, so the clip
  // survives another 0.5 s and ends after 0.6 s more.
  struct Case {
    const char* label;
    std::vector<Step> steps;
  } cases[] = {
      {"paused time does not count",
       {{Op::Play, 0, true, false, 1}, {Op::Update, 0.4f, true, false, 1}, {Op::Pause, 0, false, true, 0},
        {Op::Update, 5, false, true, 0}, {Op::Play, 0, true, false, 1},  // play resumes a paused clip
        {Op::Update, 0.5f, true, false, 1}, {Op::Pause, 0, false, true, 0}, {Op::UnPause, 0, true, false, 1},
        {Op::Update, 0.1f, false, false, 0}}},
      {"play while playing restarts",
       {{Op::Play, 0, true, false, 1}, {Op::Update, 0.8f, true, false, 1}, {Op::Play, 0, true, false, 1},
        {Op::Update, 0.5f, true, false, 1}, {Op::Update, 0.6f, false, false, 0}}},
      {"stop, then play starts over",
       {{Op::Play, 0, true, false, 1}, {Op::Update, 0.9f, true, false, 1}, {Op::Stop, 0, false, false, 0},
        {Op::Update, 5, false, false, 0}, {Op::Play, 0, true, false, 1}, {Op::Update, 0.5f, true, false, 1}}},
      {"stop while paused",
       {{Op::Play, 0, true, false, 1}, {Op::Pause, 0, false, true, 0}, {Op::Stop, 0, false, false, 0},
        {Op::UnPause, 0, false, false, 0}, {Op::Play, 0, true, false, 1}}},
      {"pause and unpause when idle do nothing",
       {{Op::Pause, 0, false, false, 0}, {Op::UnPause, 0, false, false, 0}, {Op::Stop, 0, false, false, 0}}},
  };
  auto clip = clipOf(1.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Destroyed at the end of each pass, which stops its sounds, so the next case starts from zero
    // voices.
    audio::Source s;
    s.setClip(clip);
    runSteps(s, c.steps);
  }
}

TEST_F(AudioSourceTest, OnlyALoopingClipOutlastsItsDuration) {
  auto clip = clipOf(1.0f);
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "once");
    audio::Source s;
    s.setClip(clip);
    s.setLoop(loop);
    s.play();
    audio::update(0.6f);
    EXPECT_TRUE(s.isPlaying());
    // Ten more steps bring the total to 6.6 s, several times the clip's length.
    for (int i = 0; i < 10; ++i) audio::update(0.6f);
    EXPECT_EQ(s.isPlaying(), loop);
    EXPECT_EQ(audio::activeVoices(), loop ? 1 : 0);
  }
}

TEST_F(AudioSourceTest, LoopFlagAppliesFromTheNextPlay) {
  audio::Source s;
  s.setClip(clipOf(1.0f));
  s.play();
  // Set after play, so the run in progress still ends after 1 s. The next play takes up the flag.
  s.setLoop(true);
  audio::update(1.2f);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  // One step longer than several rounds of the clip must wrap and not end it.
  audio::update(5);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapOverTheMainClipAndExpire) {
  auto music = clipOf(1.0f, "music");
  auto click = clipOf(0.1f, "click");
  audio::Source bgm, fx;
  bgm.setClip(music);
  bgm.setLoop(true);
  bgm.play();
  // Fired over the source's own main clip too: the music is not interrupted.
  bgm.playOneShot(click);
  fx.playOneShot(click);
  fx.playOneShot(click, 0.5f);
  // The music and three one-shots.
  EXPECT_EQ(audio::activeVoices(), 4);
  EXPECT_TRUE(bgm.isPlaying());
  EXPECT_FALSE(fx.isPlaying());  // one-shots are not the main clip
  audio::update(0.05f);
  fx.playOneShot(click);
  EXPECT_EQ(audio::activeVoices(), 5);
  audio::update(0.06f);  // the first three have run their 0.1 s
  // At 0.11 s the first three clicks are over. The fourth started at 0.05 s and has run 0.06 s, so
  // it and the music remain.
  EXPECT_EQ(audio::activeVoices(), 2);
  audio::update(0.05f);
  EXPECT_EQ(audio::activeVoices(), 1);
  EXPECT_TRUE(bgm.isPlaying());
  // Stopping the main clip leaves a running one-shot alone.
  bgm.playOneShot(click);
  bgm.stop();
  EXPECT_EQ(audio::activeVoices(), 1);
  fx.playOneShot(nullptr);  // nothing to play
  EXPECT_EQ(audio::activeVoices(), 1);
}

TEST_F(AudioSourceTest, ChannelPoolGrowsAndPastItsCapTheOldestOneShotGoes) {
  auto music = clipOf(1.0f, "music");
  auto longShot = clipOf(10.0f, "long");
  auto click = clipOf(0.1f, "click");
  audio::Source bgm, fx;
  bgm.setClip(music);
  bgm.setLoop(true);
  bgm.play();
  fx.playOneShot(longShot);  // the oldest one-shot
  // Starts at 2 because the music and the long shot hold two channels already, so the loop fills
  // the pool exactly.
  for (int i = 2; i < audio::kMaxChannels; ++i) fx.playOneShot(click);
  EXPECT_EQ(audio::activeVoices(), audio::kMaxChannels);
  fx.playOneShot(click);  // full: replaces the long one, never the music
  EXPECT_EQ(audio::activeVoices(), audio::kMaxChannels);
  audio::update(0.2f);
  // The clicks last 0.1 s and are over. The 10 s shot would still be counted had it not been
  // replaced, so a count of 1 proves which voice gave way.
  EXPECT_EQ(audio::activeVoices(), 1);
  EXPECT_TRUE(bgm.isPlaying());
}

TEST_F(AudioSourceTest, DestroyingASourceStopsOnlyItsSounds) {
  auto music = clipOf(1.0f, "music");
  auto click = clipOf(0.5f, "click");
  audio::Source other;
  other.playOneShot(click);
  {
    audio::Source s;
    s.setClip(music);
    s.setLoop(true);
    s.play();
    s.playOneShot(click);
    s.playOneShot(click);
    // One click from other, plus the music and two clicks from s. Leaving the scope takes the last
    // three away.
    EXPECT_EQ(audio::activeVoices(), 4);
  }
  EXPECT_EQ(audio::activeVoices(), 1);
}

TEST_F(AudioSourceTest, ChangingOrLackingTheClip) {
  audio::Source s;
  s.play();  // no clip yet
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio::activeVoices(), 0);
  auto a = clipOf(1.0f, "a");
  s.setClip(a);
  s.play();
  s.setClip(clipOf(1.0f, "b"));  // stops what was playing
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.clip()->name, "b");
  EXPECT_EQ(audio::activeVoices(), 0);
  s.play();
  // Besides stopping playback, this makes the source let go of its main clip, which the lifetime
  // check below depends on.
  s.setClip(nullptr);
  EXPECT_EQ(audio::activeVoices(), 0);
  // A clip held only by a playing voice lives until the voice ends.
  std::weak_ptr<audio::Clip> weak = a;
  s.playOneShot(a);
  // Drops the last reference held by the test, leaving the running voice as the owner.
  a.reset();
  EXPECT_FALSE(weak.expired());
  audio::update(1.5f);
  EXPECT_TRUE(weak.expired());
}

TEST_F(AudioSourceTest, ShutdownStopsEverythingAndTheLayerStaysUsable) {
  auto clip = clipOf(1.0f);
  audio::Source s;
  s.setClip(clip);
  s.play();
  s.playOneShot(clip);
  audio::shutdown();
  EXPECT_EQ(audio::activeVoices(), 0);
  // The source survives the shutdown with its clip still set, which is why play works after init
  // without another setClip.
  EXPECT_FALSE(s.isPlaying());
  audio::init(false);
  s.play();
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, VolumesAreClamped) {
  // NaN needs its own case: it compares false with everything, so an ordinary clamp would let it
  // through.
  struct Case {
    float in, out;
  } cases[] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {NAN, 0}};
  audio::Source s;
  audio::Listener l;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    s.setVolume(c.in);
    l.setVolume(c.in);
    EXPECT_EQ(s.volume(), c.out);
    EXPECT_EQ(l.volume(), c.out);
  }
}

// ---- listener

class AudioListenerTest : public AudioEnv {};

TEST_F(AudioListenerTest, TheLastCreatedLiveListenerIsActive) {
  EXPECT_EQ(audio::masterVolume(), 1.0f);  // no listener: nothing is scaled
  // Held by unique_ptr so the test can choose when each listener dies.
  auto first = std::make_unique<audio::Listener>();
  first->setVolume(0.5f);
  EXPECT_TRUE(first->isActive());
  EXPECT_EQ(audio::masterVolume(), 0.5f);
  auto second = std::make_unique<audio::Listener>();
  EXPECT_FALSE(first->isActive());
  EXPECT_TRUE(second->isActive());
  // A new listener starts at full volume and does not take over the 0.5 of the one it displaces.
  EXPECT_EQ(audio::masterVolume(), 1.0f);
  second->setVolume(0.2f);
  first->setVolume(0.7f);  // inactive: no effect on what is heard
  EXPECT_EQ(audio::masterVolume(), 0.2f);
  second.reset();
  EXPECT_TRUE(first->isActive());
  // The value set while inactive was stored, and it takes effect once the listener is active
  // again.
  EXPECT_EQ(audio::masterVolume(), 0.7f);
  first.reset();
  EXPECT_EQ(audio::masterVolume(), 1.0f);
}

// ---- backend choice

class AudioBackendTest : public AudioEnv {};

TEST_F(AudioBackendTest, RunsSilentWithoutARealDevice) {
  const char* old = getenv("SDL_AUDIODRIVER");
  // Copied, because the pointer from getenv may no longer be valid after setenv.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Asks for a real device. SDL's dummy driver does not count as one, so the layer reports false
  // and runs silent.
  EXPECT_FALSE(audio::init(true));
  EXPECT_TRUE(audio::isSilent());
  // Restores the variable exactly: one that was unset before is removed again and not left empty.
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(audio::init(false));
  EXPECT_TRUE(audio::isSilent());
  // Behaviour is the same either way: a clip plays and ends on time.
  audio::Source s;
  s.setClip(clipOf(0.5f));
  s.play();
  audio::update(0.6f);
  EXPECT_FALSE(s.isPlaying());
}

// ---- the game's sound folder

class SoundContentTest : public AudioEnv {};

TEST_F(SoundContentTest, FolderYieldsMusicClickChimeEscapeInFileNameOrder) {
#ifndef ESCAPE_SOURCE_DIR
  // Reported as skipped and not passed, since without the source folder nothing is checked.
  GTEST_SKIP() << "built without ESCAPE_SOURCE_DIR";
#else
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(ESCAPE_SOURCE_DIR) / "content" / "Sounds")) {
    std::string ext = e.path().extension().string();
    if (ext == ".wav" || ext == ".ogg") files.push_back(e.path().string());
  }
  // directory_iterator gives no fixed order, so the paths are sorted before they are matched with
  // want by position.
  std::sort(files.begin(), files.end());
  // Has to stop the test on a mismatch, because the loop below indexes exactly four files.
  ASSERT_EQ(files.size(), 4u);
  struct Want {
    const char* name;
    float minSeconds, maxSeconds;
  } want[] = {{"1_music", 20, 60}, {"2_click", 0.03f, 0.15f}, {"3_chime", 0.4f, 1.0f}, {"4_escape", 0.8f, 1.6f}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(files[i]);
    auto clip = audio::loadClip(files[i]);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, want[i].name);
    EXPECT_GE(clip->durationSeconds(), want[i].minSeconds);
    EXPECT_LE(clip->durationSeconds(), want[i].maxSeconds);
  }
#endif
}

}  // namespace
