/*
 * Evaluates each curve directly from t and from u, the share still to go; the Out curves are the
 * In curves written in u and turned over.
 */
#include "kits/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace hs {

float ease(Ease curve, float t) {
  constexpr float kPi = 3.14159265358979f;
  // NaN and infinities count as a finished tween.
  t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 1.0f;
  const float u = 1.0f - t;
  switch (curve) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - u * u;
    // The halves meet at 0.5; t = 0.75 leaves u = 0.25 and gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - u * u * u;
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * kPi);
    case Ease::OutBack: {
      constexpr float kOvershoot = 1.70158f;  // about a tenth past the end
      return 1.0f - (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
    }
  }
  // Reached only by a value outside the enum, which is treated as linear.
  return t;
}

}  // namespace hs
