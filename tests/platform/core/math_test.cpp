// Random rotations and angle blends.
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/core/transform.h"

namespace hs::test {
namespace {

TEST(RandomRotation, IsUniformOverAllOrientations) {
  Random random(3);
  constexpr int kN = 20000;
  glm::vec3 mean_forward(0.0f);
  double mean_y_squared = 0.0;
  int near_pole = 0;
  for (int i = 0; i < kN; ++i) {
    const glm::quat q = random.rotation();
    ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    mean_forward += f / float(kN);
    mean_y_squared += double(f.y) * f.y / kN;
    if (f.y > 0.9f) ++near_pole;
  }
  // A uniform direction: mean 0, E[y^2] = 1/3, and the cap above y = 0.9
  // holds 5% of the sphere. Random euler angles fail the last two.
  EXPECT_LT(glm::length(mean_forward), 0.03f);
  EXPECT_NEAR(mean_y_squared, 1.0 / 3.0, 0.01);
  EXPECT_NEAR(double(near_pole) / kN, 0.05, 0.006);
  Random again(3);
  EXPECT_EQ(again.rotation(), Random(3).rotation()) << "seeded runs repeat";
}

TEST(AngleBlend, TakesTheShorterArc) {
  struct Case {
    float from, to, t, blended, difference;
  };
  for (const Case& c : std::vector<Case>{
           {350, 10, 0.5f, 360, 20},
           {10, 350, 0.5f, 0, -20},
           {0, 180, 1.0f, 180, 180},
           {-170, 170, 0.5f, -180, -20},
           {720, 90, 1.0f, 810, 90},
           {30, 60, 2.0f, 60, 30},  // t is clamped
           {30, 60, -1.0f, 30, 30},
       }) {
    EXPECT_NEAR(blend_angle(c.from, c.to, c.t), c.blended, 1e-4f) << c.from << " -> " << c.to;
    EXPECT_NEAR(angle_difference(c.from, c.to), c.difference, 1e-4f) << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace hs::test
