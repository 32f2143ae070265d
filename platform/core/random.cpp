#include "platform/core/random.h"

#include <cmath>

namespace hs {

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Uniform over [lo, hi) without modulo bias; the distribution objects of
  // the standard library differ between library versions, this does not.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = gen_();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::range(float lo, float hi) {
  if (hi <= lo) return lo;
  const double unit = static_cast<double>(gen_() >> 11) / static_cast<double>((1ull << 53) - 1);
  return static_cast<float>(lo + (hi - lo) * unit);
}

glm::quat Random::rotation() {
  // Shoemake's method: three uniform numbers to a uniform unit quaternion.
  constexpr double kTwoPi = 6.283185307179586;
  auto unit = [this] { return static_cast<double>(gen_() >> 11) / static_cast<double>(1ull << 53); };
  const double u1 = unit(), u2 = unit(), u3 = unit();
  const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
  return glm::normalize(glm::quat(static_cast<float>(b * std::cos(kTwoPi * u3)), static_cast<float>(a * std::sin(kTwoPi * u2)),
                                  static_cast<float>(a * std::cos(kTwoPi * u2)), static_cast<float>(b * std::sin(kTwoPi * u3))));
}

}  // namespace hs
