// Easing curves for tweens: each maps the share of a tween's time gone by
// (0..1) to the share of the way covered. Every curve starts at 0 and ends
// at exactly 1; OutBack overshoots on the way.
#pragma once

namespace hs {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
};

// t is clamped to 0..1 first.
float ease(Ease curve, float t);

}  // namespace hs
