// The kinds of tween: plain values, rotations, punches and text contents.
#include <cmath>

#include "engine/tween/tween.h"
#include "engine/ui/rich_text.h"

namespace eng {
namespace {

// ValueTween picks among these overloads by its T. They must stay declared above the template,
// since a call with a plain float is only looked up where the template is written. std::round
// takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
float snapValue(float v) { return std::round(v); }
Vec2 snapValue(Vec2 v) { return {std::round(v.x), std::round(v.y)}; }
Color snapValue(const Color& c) { return c; }  // channels are 0..1: nothing to round

// Interpolates from start_, filled in by capture(), to end_, given at construction. The two
// classes derived from it each replace one half: RotateTween rewrites end_ in capture(), while
// PunchTween treats end_ as an amplitude in apply().
template <class T>
class ValueTween : public Tween {
 public:
  ValueTween(const void* key, LifeToken token, std::function<T()> get, std::function<void(T)> set,
             T end, float duration)
      : Tween(key, std::move(token), duration), end_(end), set_(std::move(set)), get_(std::move(get)) {}

 protected:
  // Without a getter start_ keeps its value-initialised T, so a float tween then runs from 0.
  void capture() override {
    if (get_) start_ = get_();
  }
  void apply(float e) override {
    if (!set_) return;
    // Rounding touches only the written value. start_ and end_ keep their fractions and v is
    // computed afresh on each call, so rounding errors do not add up.
    T v = lerp(start_, end_, e);
    set_(snapping() ? snapValue(v) : v);
  }

  // The values and the setter first: they are read every frame, the getter once.
  T start_{};
  T end_;
  std::function<void(T)> set_;
  std::function<T()> get_;
};

class RotateTween : public ValueTween<float> {
 public:
  RotateTween(const void* key, LifeToken token, std::function<float()> get,
              std::function<void(float)> set, float degrees, float duration, RotateMode mode)
      : ValueTween(key, std::move(token), std::move(get), std::move(set), degrees, duration),
        mode_(mode) {}

 protected:
  // On entry end_ holds the caller's degrees, on return the final angle that the inherited apply()
  // interpolates to. Because it is overwritten in place, this must run once per tween: a second
  // call would add a Relative amount twice.
  void capture() override {
    ValueTween::capture();
    switch (mode_) {
      case RotateMode::Shortest: {
        // Difference folded into (-180, 180].
        float d = std::fmod(end_ - start_, 360.0f);
        // fmod keeps the sign of the difference and leaves d strictly between -360 and 360, so a
        // single correction is enough. From 350 to 10, d is -340 and becomes 20, giving an end of
        // 370. An exact half turn comes out as +180 either way, because -180 is folded up too.
        if (d > 180) d -= 360;
        if (d <= -180) d += 360;
        end_ = start_ + d;
        break;
      }
      case RotateMode::Beyond360: break;
      case RotateMode::Relative: end_ = start_ + end_; break;
    }
  }

 private:
  RotateMode mode_;
};

// A fading sine around start_. The base class's end_ is the punch amplitude here, not an angle to
// arrive at.
class PunchTween : public ValueTween<float> {
 public:
  // cycles_ is the number of full swings over the whole duration: vibrato 10 over 0.5 s gives 5.
  // The floor of 1 keeps a very short punch, or a vibrato of 0, swinging once to each side.
  PunchTween(const void* key, LifeToken token, std::function<float()> get,
             std::function<void(float)> set, float punch, float duration, int vibrato,
             float elasticity)
      : ValueTween(key, std::move(token), std::move(get), std::move(set), punch, duration),
        cycles_(std::max(1.0f, static_cast<float>(vibrato) * duration)),
        elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}

 protected:
  void apply(float e) override {
    if (!set_) return;
    float v = start_;
    // Both ends skip the wave, so the last write is start_ itself with no residue from sin().
    // Progress outside 0..1, from overshooting curves, shows the starting angle as well.
    if (e > 0 && e < 1) {
      constexpr float kTwoPi = 6.28318530717959f;
      float wave = std::sin(kTwoPi * cycles_ * e);
      // Only the half-waves opposite to the punch are scaled. With 5 cycles, a punch of 20 and
      // elasticity 0.5, e = 0.05 is the first peak at 20 * 0.95 = 19, and e = 0.15 the opposite
      // one at -20 * 0.85 * 0.5 = -8.5.
      if (wave < 0) wave *= elasticity_;
      v = start_ + end_ * (1 - e) * wave;
    }
    set_(snapping() ? snapValue(v) : v);
  }

 private:
  float cycles_;
  float elasticity_;
};

// Counts and cuts in decoded characters rather than bytes, so a partial text never splits a UTF-8
// sequence.
class TextTween : public Tween {
 public:
  TextTween(const void* key, LifeToken token, std::function<std::string()> get,
            std::function<void(const std::string&)> set, std::string end, float duration,
            bool rich, ScrambleMode scramble)
      : Tween(key, std::move(token), duration), get_(std::move(get)), set_(std::move(set)),
        end_(std::move(end)), rich_(rich), scramble_(scramble) {
    // Must read the member end_: the parameter `end` has already been moved from.
    endCps_ = rich::decodeUtf8(rich_ ? rich::stripTags(end_) : end_);
  }

 protected:
  void capture() override {
    std::string s = get_ ? get_() : std::string();
    startCps_ = rich::decodeUtf8(rich_ ? rich::stripTags(s) : s);
  }

  void apply(float e) override {
    if (!set_) return;
    // Writes the caller's string unchanged, markup included, instead of rebuilding it from
    // endCps_, which has lost its tags in rich mode.
    if (e >= 1) {
      set_(end_);
      return;
    }
    const int lenE = static_cast<int>(endCps_.size());
    const int lenS = static_cast<int>(startCps_.size());
    const float fe = static_cast<float>(lenE), fs = static_cast<float>(lenS);
    // The lower clamp matters for curves that dip below 0 at the start; without it n would be
    // negative and index before the start text below.
    const int n = std::clamp(static_cast<int>(std::lround(e * fe)), 0, lenE);
    std::string out;
    if (rich_) {
      out = rich::truncateVisible(end_, n);
    } else {
      for (int i = 0; i < n; ++i) out += rich::encodeUtf8(endCps_[i]);
    }
    if (scramble_ == ScrambleMode::None) {
      // From "Hello" to "Hi" at e = 0.5, n is 1 and the result is "H" plus "ello". When the start
      // text is the longer one, its tail stays until e reaches 1.
      for (int i = n; i < lenS; ++i) out += rich::encodeUtf8(startCps_[i]);
    } else {
      // From 4 to 10 characters at e = 0.5, n is 5 and total is 7, so two random characters
      // follow. For e from 0 to 1 total is never below n.
      const int total = static_cast<int>(std::lround(fs + (fe - fs) * e));
      // Each set is non-empty ASCII: randomBelow() gets a non-zero bound, and one appended char is
      // one visible character.
      const std::string_view set = scrambleSet();
      for (int i = n; i < total; ++i)
        out += set[tween::detail::randomBelow(static_cast<unsigned>(set.size()))];
    }
    set_(out);
  }

 private:
  std::string_view scrambleSet() const {
    constexpr std::string_view all =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The offsets rely on the order of `all`: 26 upper-case letters, 26 lower-case, 10 digits.
    // None never arrives here, as apply() branches on it first.
    switch (scramble_) {
      case ScrambleMode::Uppercase: return all.substr(0, 26);
      case ScrambleMode::Lowercase: return all.substr(26, 26);
      case ScrambleMode::Numerals: return all.substr(52, 10);
      default: return all;
    }
  }

  std::function<std::string()> get_;
  std::function<void(const std::string&)> set_;
  std::string end_;
  bool rich_;
  ScrambleMode scramble_;
  std::vector<char32_t> endCps_;    // visible characters of the end text
  std::vector<char32_t> startCps_;  // visible characters of the start text
};

}  // namespace

namespace tween {

// The makers build through make_shared so that the tween already has a shared owner when adopt()
// receives it; shared_from_this() on a Tween depends on that.
TweenPtr to(const void* key, LifeToken token, std::function<float()> get,
            std::function<void(float)> set, float end, float duration) {
  return detail::adopt(std::make_shared<ValueTween<float>>(key, std::move(token), std::move(get),
                                                           std::move(set), end, duration));
}

TweenPtr to(const void* key, LifeToken token, std::function<Vec2()> get,
            std::function<void(Vec2)> set, Vec2 end, float duration) {
  return detail::adopt(std::make_shared<ValueTween<Vec2>>(key, std::move(token), std::move(get),
                                                          std::move(set), end, duration));
}

TweenPtr to(const void* key, LifeToken token, std::function<Color()> get,
            std::function<void(Color)> set, Color end, float duration) {
  return detail::adopt(std::make_shared<ValueTween<Color>>(key, std::move(token), std::move(get),
                                                           std::move(set), end, duration));
}

TweenPtr rotate(const void* key, LifeToken token, std::function<float()> get,
                std::function<void(float)> set, float degrees, float duration, RotateMode mode) {
  return detail::adopt(std::make_shared<RotateTween>(key, std::move(token), std::move(get),
                                                     std::move(set), degrees, duration, mode));
}

TweenPtr punchRotation(const void* key, LifeToken token, std::function<float()> get,
                       std::function<void(float)> set, float punchDegrees, float duration,
                       int vibrato, float elasticity) {
  return detail::adopt(std::make_shared<PunchTween>(key, std::move(token), std::move(get),
                                                    std::move(set), punchDegrees, duration,
                                                    vibrato, elasticity));
}

TweenPtr text(const void* key, LifeToken token, std::function<std::string()> get,
              std::function<void(const std::string&)> set, std::string end, float duration,
              bool richText, ScrambleMode scramble) {
  return detail::adopt(std::make_shared<TextTween>(key, std::move(token), std::move(get),
                                                   std::move(set), std::move(end), duration,
                                                   richText, scramble));
}

}  // namespace tween
}  // namespace eng
