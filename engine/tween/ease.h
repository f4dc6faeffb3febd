// Easing curves: map linear progress to eased progress.
#pragma once

namespace eng {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};

// The curve a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t. Exactly 0 for t <= 0 and exactly 1 for
// t >= 1 with every curve, so tweens land on their end values bit for bit;
// Back and Elastic leave [0, 1] in between.
float easeAt(Ease e, float t);

}  // namespace eng
