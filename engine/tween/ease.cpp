/*
 * Turns linear progress into eased progress with closed-form curves. easeAt settles both ends
 * first, then picks one formula by enumerator; the bounce cases all reuse outBounce, mirrored or
 * halved. Nothing is stored between calls, so a result depends only on the curve and t.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

float outBounce(float t) {
  // Four parabolic hops, each a quarter the height of the previous one.
  constexpr float n = 7.5625f, d = 2.75f;
  // Since n equals d * d, each hop meets the next at exactly 1; the later ones dip to 0.75, 0.9375
  // and 0.984375.
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float p2(float x) { return x * x; }
float p3(float x) { return x * x * x; }
float p4(float x) { return p2(p2(x)); }

}  // namespace

float easeAt(Ease e, float t) {
  // The expo and elastic formulas miss their end values slightly (InExpo gives 2^-10 at 0), so the
  // ends must be returned before the switch.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float back = 1.70158f;          // overshoot of about 10 %
  constexpr float backIO = back * 1.525f;   // same overshoot for each half
  constexpr float elastic = 2 * kPi / 3;
  constexpr float elasticIO = 2 * kPi / 4.5f;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return p2(t);
    case Ease::OutQuad: return 1 - p2(1 - t);
    // Each half runs at double speed and half height, meeting at 0.5; t = 0.75 gives 1 - 0.25 / 2
    // = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * p2(t) : 1 - p2(2 - 2 * t) / 2;
    case Ease::InCubic: return p3(t);
    case Ease::OutCubic: return 1 - p3(1 - t);
    case Ease::InOutCubic: return t < 0.5f ? 4 * p3(t) : 1 - p3(2 - 2 * t) / 2;
    case Ease::InQuart: return p4(t);
    case Ease::OutQuart: return 1 - p4(1 - t);
    case Ease::InOutQuart: return t < 0.5f ? 8 * p4(t) : 1 - p4(2 - 2 * t) / 2;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::InBack: return (back + 1) * p3(t) - back * p2(t);
    case Ease::OutBack: return 1 + (back + 1) * p3(t - 1) + back * p2(t - 1);
    case Ease::InOutBack:
      return t < 0.5f ? p2(2 * t) * ((backIO + 1) * 2 * t - backIO) / 2
                      : (p2(2 * t - 2) * ((backIO + 1) * (2 * t - 2) + backIO) + 2) / 2;
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    // The 0.75 shift is a quarter of the sine's period of 3, so the wave is at its trough as t
    // nears 1 and the negated product reaches 1.
    case Ease::InElastic: return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * elastic);
    case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * elastic) + 1;
    case Ease::InOutElastic:
      return t < 0.5f ? -std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * elasticIO) / 2
                      : std::exp2(10 - 20 * t) * std::sin((20 * t - 11.125f) * elasticIO) / 2 + 1;
  }
  // Reached only by a value outside the enumerators, which is then treated as linear.
  return t;
}

}  // namespace eng
