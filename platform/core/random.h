// Seeded random numbers. One generator per engine, seeded at start, so a
// headless run with the same seed repeats exactly.
#pragma once

#include <cstdint>
#include <random>

#include <glm/gtc/quaternion.hpp>

namespace hs {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // [lo, hi) for integers; lo when hi <= lo.
  int range(int lo, int hi);
  // [lo, hi] for floats.
  float range(float lo, float hi);
  // [0, 1].
  float value() { return range(0.0f, 1.0f); }
  // A rotation drawn uniformly from all rotations (every orientation
  // equally likely, unlike random euler angles, which crowd the poles).
  glm::quat rotation();

 private:
  std::mt19937_64 gen_;
};

}  // namespace hs
