#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/platform/log.h"

namespace eng::audio {

namespace {

// std::clamp hands a NaN straight back, because comparisons with it are false, so NaN is turned
// into silence first.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// Reads little-endian whatever the host's byte order: bytes 44 AC give 0xAC44, or 44100. The
// uint8_t casts keep bytes above 0x7F from sign-extending. Callers check the bounds.
uint16_t le16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(le16(b, at)) | uint32_t(le16(b, at + 2)) << 16;
}
uint64_t le64(const std::string& b, size_t at) {
  return uint64_t(le32(b, at)) | uint64_t(le32(b, at + 4)) << 32;
}

// The error_code overload makes a bad path return false instead of throwing, and the regular-file
// test keeps folders from being opened as streams.
bool readFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

// Duration from a RIFF/WAVE header. Uncompressed encodings count frames from
// the data size; others need the "fact" chunk. A data chunk that claims more
// than the file holds is cut to what is there, as SDL's loader does.
bool wavSeconds(const std::string& b, double& seconds, std::string& why) {
  // The size test must come first: compare() throws when its start lies past the end of the
  // string.
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    why = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFmt = false, haveData = false, haveFact = false;
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0, factFrames = 0;
  uint64_t dataBytes = 0;
  // Positions are 64-bit so that a chunk length near 4 GiB cannot wrap round and send the scan
  // backwards. The loop condition also guarantees that body is never past the end, so avail cannot
  // underflow.
  for (uint64_t pos = 12; pos + 8 <= b.size();) {
    uint32_t len = le32(b, pos + 4);
    uint64_t body = pos + 8, avail = b.size() - body;
    if (b.compare(pos, 4, "fmt ") == 0) {
      if (len < 16 || avail < 16) {
        why = "fmt chunk too short";
        return false;
      }
      tag = le16(b, body);
      channels = le16(b, body + 2);
      rate = le32(b, body + 4);
      blockAlign = le16(b, body + 12);
      bits = le16(b, body + 14);
      // The extensible format's sub-format GUID starts with the ordinary tag, so PCM and float
      // files take the same path below in either form.
      if (tag == 0xFFFE && len >= 40 && avail >= 40) tag = le16(b, body + 24);  // extensible: sub-format
      haveFmt = true;
    } else if (b.compare(pos, 4, "fact") == 0 && len >= 4 && avail >= 4) {
      factFrames = le32(b, body);
      haveFact = true;
    } else if (b.compare(pos, 4, "data") == 0) {
      dataBytes = std::min<uint64_t>(len, avail);
      haveData = true;
    }
    // A 5-byte chunk at 12 has its body at 20 and the next header at 26, not 25.
    pos = body + len + (len & 1);  // chunks are word aligned
  }
  if (!haveFmt) { why = "no fmt chunk"; return false; }
  if (!haveData) { why = "no data chunk"; return false; }
  // Rate and block size are divisors below, so zero must be refused here.
  if (channels == 0 || rate == 0 || blockAlign == 0) { why = "bad fmt chunk"; return false; }
  uint64_t frames = 0;
  bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool flt = tag == 3 && (bits == 32 || bits == 64);
  bool law = (tag == 6 || tag == 7) && bits == 8;
  if (pcm || flt || law) {
    // For 16-bit stereo the block is 2 * 2 = 4 bytes, so 176400 data bytes are 44100 frames, one
    // second at 44.1 kHz.
    if (blockAlign != channels * (bits / 8)) { why = "block size does not match the sample format"; return false; }
    frames = dataBytes / blockAlign;
  } else if (haveFact) {
    frames = factFrames;
  } else {
    why = "unsupported WAV encoding " + std::to_string(tag);
    return false;
  }
  seconds = double(frames) / rate;
  return true;
}

// Duration of an Ogg Vorbis or Opus stream: the last page's granule position
// (samples decoded so far) over the rate from the identification header.
bool oggSeconds(const std::string& b, double& seconds, std::string& why) {
  // Tells whether a complete page starts at this offset, and its length: 27 fixed bytes, a table
  // of segment sizes, then a body as long as their sum. Two segments of 255 and 10 give 27 + 2 +
  // 265 = 294. Each bound is checked before the bytes behind it are read.
  auto pageAt = [&](size_t at, size_t& pageLen) {
    if (at + 27 > b.size() || b.compare(at, 4, "OggS") != 0 || b[at + 4] != 0) return false;
    size_t segs = uint8_t(b[at + 26]);
    if (at + 27 + segs > b.size()) return false;
    size_t body = 0;
    for (size_t i = 0; i < segs; ++i) body += uint8_t(b[at + 27 + i]);
    pageLen = 27 + segs + body;
    return at + pageLen <= b.size();
  };
  size_t firstLen = 0;
  if (!pageAt(0, firstLen)) { why = "not an Ogg file"; return false; }
  // The first page's serial number identifies the stream; pages carrying another one are ignored
  // in the search below.
  uint32_t serial = le32(b, 14);
  size_t p = 27 + uint8_t(b[26]);
  uint64_t rate = 0, preSkip = 0;
  if (firstLen >= p + 16 && b.compare(p, 7, "\x01vorbis") == 0) {
    rate = le32(b, p + 12);
  } else if (firstLen >= p + 19 && b.compare(p, 8, "OpusHead") == 0) {
    rate = 48000;  // Opus granules always count 48 kHz samples
    preSkip = le16(b, p + 10);
  } else {
    why = "not a Vorbis or Opus stream";
    return false;
  }
  if (rate == 0) { why = "bad identification header"; return false; }
  // Searches backwards from the last offset where a page header could fit, so the first match is
  // the stream's last complete page and a truncated tail is passed over. The offset is unsigned,
  // hence the break at 0 before the decrement.
  for (size_t at = b.size() >= 27 ? b.size() - 27 : 0;; --at) {
    size_t len = 0;
    if (pageAt(at, len) && le32(b, at + 14) == serial) {
      uint64_t granule = le64(b, at + 6);
      if (granule != ~uint64_t(0)) {  // -1: no packet ends on this page
        // An Opus granule of 96312 with a pre-skip of 312 leaves 96000 samples, or 2 seconds. The
        // comparison keeps the unsigned subtraction from wrapping on very short streams.
        seconds = granule > preSkip ? double(granule - preSkip) / double(rate) : 0.0;
        return true;
      }
    }
    if (at == 0) break;
  }
  why = "no complete audio page";
  return false;
}

}  // namespace

// One slot of the voice table; a default-constructed Voice is a free slot. The clip is shared, so
// it outlives its other holders while it plays. The owner is a raw pointer, valid because ~Source
// releases its voices.
struct Voice {
  bool busy = false;
  const Source* owner = nullptr;
  bool main = false;  // the owner's main clip, as opposed to a one-shot
  ClipPtr clip;
  bool loop = false;
  bool paused = false;
  double left = 0;   // silent backend: seconds until a non-looping voice ends
  float scale = 1;   // one-shot volume
  uint64_t seq = 0;  // start order, to find the oldest one-shot
};

struct Backend {
  bool inited = false;
  bool device = false;
  bool sdlAudio = false;  // we hold a reference on SDL's audio subsystem
  std::vector<Voice> voices = std::vector<Voice>(kInitialChannels);
  std::vector<Listener*> listeners;  // creation order; the last one is active
  std::vector<Clip*> clips;          // live clips, to drop their device samples at shutdown
  uint64_t nextSeq = 1;

  // Never destroyed: sources and clips with static lifetime may outlive any
  // ordinary static.
  static Backend& get() {
    static Backend* b = new Backend;
    return *b;
  }

  float master() const { return listeners.empty() ? 1.f : listeners.back()->volume(); }

  // Needs a busy voice, since the owner is dereferenced. Clamping comes after the product, so a
  // one-shot scale of 2 can make up for a source at 0.5. Scale 1, source 0.5 and master 0.5 give
  // 0.25, which is 32 of the mixer's 128.
  void applyVolume(int ch) {
    if (!device) return;
    const Voice& v = voices[ch];
    float g = std::clamp(v.scale * v.owner->volume() * master(), 0.f, 1.f);
    Mix_Volume(ch, int(std::lround(g * MIX_MAX_VOLUME)));
  }
  // A null owner means every busy voice, for changes of the master volume.
  void refreshVolumes(const Source* owner) {
    for (int ch = 0; ch < int(voices.size()); ++ch)
      if (voices[ch].busy && (!owner || voices[ch].owner == owner)) applyVolume(ch);
  }

  void release(int ch) {
    if (device) Mix_HaltChannel(ch);  // before the clip (and its samples) may go
    voices[ch] = Voice{};
  }
  // On a device the mixer ends voices by itself; forget those it has finished.
  void reap(int ch) {
    // The mixer reports a paused channel as playing, so paused voices survive this.
    if (device && voices[ch].busy && !Mix_Playing(ch)) voices[ch] = Voice{};
  }
  void reapAll() {
    for (int ch = 0; ch < int(voices.size()); ++ch) reap(ch);
  }

  // A source has at most one main voice, because play() releases the old one before starting
  // another. Reaping first makes a clip that has just ended read as -1 instead of as still
  // playing.
  int mainChannel(const Source* s) {
    for (int ch = 0; ch < int(voices.size()); ++ch) {
      if (voices[ch].busy && voices[ch].main && voices[ch].owner == s) {
        reap(ch);
        return voices[ch].busy ? ch : -1;
      }
    }
    return -1;
  }

  // Tries a finished or unused slot, then doubles the pool (32, 64, 128, 256), where the first new
  // slot is the old size. At the limit it takes over the one-shot with the lowest seq. Returns -1
  // when main clips hold all the channels, as those are not interrupted.
  int freeChannel() {
    reapAll();
    for (int ch = 0; ch < int(voices.size()); ++ch)
      if (!voices[ch].busy) return ch;
    if (int(voices.size()) < kMaxChannels) {
      int ch = int(voices.size());
      int grown = std::min(kMaxChannels, ch * 2);
      if (device) Mix_AllocateChannels(grown);
      voices.resize(grown);
      return ch;
    }
    int oldest = -1;
    for (int ch = 0; ch < int(voices.size()); ++ch)
      if (!voices[ch].main && (oldest < 0 || voices[ch].seq < voices[oldest].seq)) oldest = ch;
    if (oldest >= 0) release(oldest);
    return oldest;
  }

  bool ensureChunk(Clip& c) {
    if (c.chunk_) return true;
    // Loaded before the device opened: from its file, or from the bytes it was made of.
    c.chunk_ = c.bytes_.empty() ? Mix_LoadWAV(c.path_.c_str())
                                : Mix_LoadWAV_RW(SDL_RWFromConstMem(c.bytes_.data(), int(c.bytes_.size())), 1);
    if (!c.chunk_) log::error("audio: cannot decode clip '" + (c.path_.empty() ? c.name : c.path_) + "': " + Mix_GetError());
    return c.chunk_ != nullptr;
  }

  // The caller fills in owner, clip, loop, main and scale; the clip must not be null. The
  // remaining fields are set here once a slot is found.
  void start(Voice v) {
    int ch = freeChannel();
    if (ch < 0) {
      log::warning("audio: no free channel for '" + v.clip->name + "'");
      return;
    }
    v.busy = true;
    v.left = v.clip->durationSeconds();
    v.seq = nextSeq++;
    voices[ch] = std::move(v);
    applyVolume(ch);  // before the mixer takes its first samples
    Clip& c = *voices[ch].clip;
    // A loop count of -1 repeats without end and 0 plays once. When decoding fails, ensureChunk()
    // has already logged it, which is why the branch below logs only if there is a chunk.
    if (device && (!ensureChunk(c) || Mix_PlayChannel(ch, c.chunk_, voices[ch].loop ? -1 : 0) < 0)) {
      if (c.chunk_) log::error("audio: cannot play '" + c.name + "': " + Mix_GetError());
      // Clearing the slot may drop the last reference to the clip, so c must not be used after
      // this.
      voices[ch] = Voice{};
    }
  }

  // Samples are converted for one device; a later device reloads them.
  void dropChunks() {
    // Voices must be stopped beforehand, since channels play straight from these samples. The null
    // pointer stops ~Clip from freeing them twice and tells ensureChunk() to reload.
    for (Clip* c : clips) {
      if (c->chunk_) Mix_FreeChunk(c->chunk_);
      c->chunk_ = nullptr;
    }
  }

  // A clip from a file's bytes (or bytes made in memory).
  static ClipPtr fromBytes(const std::string& name, const std::string& path, std::string bytes, bool keepBytes);

  void stopAll() {
    for (int ch = 0; ch < int(voices.size()); ++ch)
      if (voices[ch].busy) release(ch);
  }
};

namespace {
Backend& B() { return Backend::get(); }
}  // namespace

namespace {
// The device runs 16-bit frames (Mix_OpenAudio below): the tap sees them as they leave.
std::mutex tapMutex;
OutputTap tap_;
void postMix(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> lock(tapMutex);
  if (tap_) tap_(reinterpret_cast<const int16_t*>(stream), len / 2);
}
}  // namespace

bool init(bool wantDevice) {
  Backend& b = B();
  if (b.inited) shutdown();
  b.inited = true;
  if (!wantDevice) {
    log::info("audio: silent backend");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("audio: no audio subsystem (") + SDL_GetError() + "), running silent");
    return false;
  }
  b.sdlAudio = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  // The dummy driver swallows output at wall-clock pace; the silent backend
  // gives the same results deterministically.
  if (!driver || std::strcmp(driver, "dummy") == 0) {
    log::info("audio: dummy audio driver, running silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    b.sdlAudio = false;
    return false;
  }
  // Decoders also load on first use; a missing one only matters for its files.
  Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
  if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, 1024) != 0) {
    log::warning(std::string("audio: cannot open a device (") + Mix_GetError() + "), running silent");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    b.sdlAudio = false;
    return false;
  }
  b.device = true;
  Mix_AllocateChannels(int(b.voices.size()));
  Mix_SetPostMix(postMix, nullptr);  // the output tap, when one is set
  log::info(std::string("audio: device open on driver '") + driver + "'");
  return true;
}

// The order matters: channels are halted, then samples freed, then the device closed. The flags
// make it harmless to call twice or without init().
void shutdown() {
  Backend& b = B();
  b.stopAll();
  b.voices.assign(kInitialChannels, Voice{});
  if (b.device) {
    b.dropChunks();
    Mix_CloseAudio();
    Mix_Quit();
    b.device = false;
  }
  if (b.sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  b.sdlAudio = false;
  b.inited = false;
}

bool isSilent() { return !B().device; }

void update(float dt) {
  Backend& b = B();
  if (b.device) {
    b.reapAll();
    return;
  }
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  for (Voice& v : b.voices) {
    if (!v.busy || v.paused || v.loop) continue;
    v.left -= dt;
    if (v.left <= 1e-9) v = Voice{};  // tolerate float steps that sum to the duration
  }
}

int activeVoices() {
  Backend& b = B();
  b.reapAll();
  return int(std::count_if(b.voices.begin(), b.voices.end(), [](const Voice& v) { return v.busy && !v.paused; }));
}

float masterVolume() { return B().master(); }

void setOutputTap(OutputTap tap) {
  {
    std::lock_guard<std::mutex> lock(tapMutex);
    tap_ = std::move(tap);
  }
  if (B().device) Mix_SetPostMix(postMix, nullptr);
}

bool deviceFormat(int& rate, int& channels) {
  if (!B().device) return false;
  Uint16 fmt = 0;
  return Mix_QuerySpec(&rate, &fmt, &channels) != 0;
}

// ---- clips

Clip::~Clip() {
  // A clip that failed to decode was never registered, so finding nothing to erase is normal. No
  // voice can be using the samples, as a voice would still hold a reference.
  auto& cs = B().clips;
  cs.erase(std::remove(cs.begin(), cs.end(), this), cs.end());
  if (chunk_) Mix_FreeChunk(chunk_);
}

// WAV and OGG headers give the duration on either backend; on a device the
// mixer decodes the samples.
ClipPtr Backend::fromBytes(const std::string& name, const std::string& path, std::string bytes, bool keepBytes) {
  double seconds = 0;
  std::string why;
  bool known = true, ok = false;
  if (bytes.compare(0, 4, "RIFF") == 0)
    ok = wavSeconds(bytes, seconds, why);
  else if (bytes.compare(0, 4, "OggS") == 0)
    ok = oggSeconds(bytes, seconds, why);
  else
    known = false;
  Backend& b = B();
  // Formats other than WAV and OGG are left to the mixer; silent, they are unknown.
  if (known ? !ok : !b.device) {
    log::error("audio: broken clip '" + (path.empty() ? name : path) + "': " + (known ? why : "unknown format"));
    return nullptr;
  }
  ClipPtr clip(new Clip);
  clip->name = name;
  clip->path_ = path;
  clip->duration_ = float(seconds);
  if (b.device) {
    clip->chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!clip->chunk_) {
      log::error("audio: cannot decode clip '" + path + "': " + Mix_GetError());
      return nullptr;
    }
    // What the mixer decoded is what plays: take the duration from it.
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    if (Mix_QuerySpec(&freq, &fmt, &chans) && freq > 0 && chans > 0)
      clip->duration_ = float(double(clip->chunk_->alen) / (SDL_AUDIO_BITSIZE(fmt) / 8 * chans) / freq);
  }
  if (keepBytes) clip->bytes_ = std::move(bytes);
  b.clips.push_back(clip.get());
  return clip;
}

namespace {
void put16(std::string& b, uint16_t v) {
  b.push_back(char(v & 0xff));
  b.push_back(char(v >> 8));
}
void put32(std::string& b, uint32_t v) {
  put16(b, uint16_t(v & 0xffff));
  put16(b, uint16_t(v >> 16));
}
}  // namespace

ClipPtr loadClip(const std::string& path) {
  std::string bytes;
  if (!readFile(path, bytes)) {
    log::error("audio: cannot read clip '" + path + "'");
    return nullptr;
  }
  return Backend::fromBytes(std::filesystem::path(path).stem().string(), path, std::move(bytes), false);
}

ClipPtr makeClip(const std::string& name, const int16_t* samples, size_t frames, int rate, int channels) {
  if (rate <= 0 || channels < 1 || channels > 8 || frames > 0x3fffffff / size_t(channels)) {
    log::error("audio: clip '" + name + "' has no usable samples");
    return nullptr;
  }
  // A plain PCM WAV in memory: the same path as a file, so the mixer converts it.
  size_t count = frames * size_t(channels);
  uint32_t data = uint32_t(count * 2);
  std::string b;
  b.reserve(44 + data);
  b += "RIFF";
  put32(b, 36 + data);
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, uint16_t(channels));
  put32(b, uint32_t(rate));
  put32(b, uint32_t(rate) * 2 * uint32_t(channels));
  put16(b, uint16_t(2 * channels));
  put16(b, 16);
  b += "data";
  put32(b, data);
  if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
    b.append(reinterpret_cast<const char*>(samples), data);  // WAV samples are little-endian
  } else {
    for (size_t i = 0; i < count; ++i) put16(b, uint16_t(samples[i]));
  }
  return Backend::fromBytes(name, "", std::move(b), true);
}

// ---- sources

Source::~Source() {
  // One-shots go as well as the main clip: a voice left behind would have applyVolume() read a
  // dead owner.
  Backend& b = B();
  for (int ch = 0; ch < int(b.voices.size()); ++ch)
    if (b.voices[ch].busy && b.voices[ch].owner == this) b.release(ch);
}

void Source::setClip(ClipPtr clip) {
  stop();
  clip_ = std::move(clip);
}

void Source::setVolume(float v) {
  volume_ = clamp01(v);
  B().refreshVolumes(this);
}

// Resuming keeps the voice with the loop flag it started with; a restart builds a new voice and
// copies the current flag into it.
void Source::play() {
  Backend& b = B();
  int ch = b.mainChannel(this);
  if (ch >= 0 && b.voices[ch].paused) {
    unPause();
    return;
  }
  if (ch >= 0) b.release(ch);
  if (!clip_) return;
  Voice v;
  v.owner = this;
  v.main = true;
  v.clip = clip_;
  v.loop = loop_;
  b.start(std::move(v));
}

void Source::pause() {
  Backend& b = B();
  int ch = b.mainChannel(this);
  if (ch < 0 || b.voices[ch].paused) return;
  if (b.device) Mix_Pause(ch);
  // In the silent backend this flag alone does the pausing, as update() skips the voice and leaves
  // its remaining time alone.
  b.voices[ch].paused = true;
}

void Source::unPause() {
  Backend& b = B();
  int ch = b.mainChannel(this);
  if (ch < 0 || !b.voices[ch].paused) return;
  if (b.device) Mix_Resume(ch);
  b.voices[ch].paused = false;
}

void Source::stop() {
  Backend& b = B();
  int ch = b.mainChannel(this);
  if (ch >= 0) b.release(ch);
}

// Although const, this may clear a finished voice from the shared table through mainChannel().
bool Source::isPlaying() const {
  Backend& b = B();
  int ch = b.mainChannel(this);
  return ch >= 0 && !b.voices[ch].paused;
}

bool Source::isPaused() const {
  Backend& b = B();
  int ch = b.mainChannel(this);
  return ch >= 0 && b.voices[ch].paused;
}

void Source::playOneShot(ClipPtr clip, float volume) {
  if (!clip) return;
  Voice v;
  v.owner = this;
  v.clip = std::move(clip);
  // There is no upper limit here, since applyVolume() clamps the final product. std::max would let
  // NaN through, hence the separate test.
  v.scale = std::isnan(volume) ? 0.f : std::max(volume, 0.f);
  B().start(std::move(v));
}

// ---- listener

Listener::Listener() {
  // The new listener takes over at its own volume of 1, so voices already playing change level at
  // once.
  B().listeners.push_back(this);
  B().refreshVolumes(nullptr);
}

Listener::~Listener() {
  auto& ls = B().listeners;
  // Listeners may die in any order; removing one that is not last leaves the master volume
  // unchanged.
  ls.erase(std::remove(ls.begin(), ls.end(), this), ls.end());
  B().refreshVolumes(nullptr);
}

void Listener::setVolume(float v) {
  volume_ = clamp01(v);
  // An inactive listener only stores its volume, which takes effect if the listeners created after
  // it go away.
  if (isActive()) B().refreshVolumes(nullptr);
}

bool Listener::isActive() const {
  const auto& ls = B().listeners;
  return !ls.empty() && ls.back() == this;
}

}  // namespace eng::audio
