// Trails: points follow the object, expire after the trail's time, keep
// their spacing, and switch off and on cleanly.
#include <gtest/gtest.h>

#include "tests/platform/render_effects/effects_fixture.h"

namespace hs::test {
namespace {

// Flies one object that carries a trail through an otherwise empty scene and reads the result in
// two places: the trail's own points and the strip in the frame's draw list. Tests set up the
// trail, call fly() to move the object and run frames, then compare counts and places with values
// worked out from speed and time. Step, frame count and trail time are chosen together, so
// changing one shifts the expected numbers.
class render_effects_trail : public EffectsTest {
 protected:
  render_effects_trail() {
    mover = &engine.create_object("Bullet");
    trail = &mover->add<MotionTrail>();
  }
  // Moves the object by step each frame.
  void fly(const glm::vec3& step, int n) {
    for (int i = 0; i < n; ++i) {
      // The move comes before the frame, so the frame samples the object at its new place and the
      // newest point can equal its position.
      mover->transform().translate(step);
      engine.run_frame(kFrame);
    }
  }
  const TrailStrip* strip() const { return draw->trails().empty() ? nullptr : &draw->trails()[0]; }

  Object* mover = nullptr;
  MotionTrail* trail = nullptr;
};

TEST_F(render_effects_trail, DropsPointsOlderThanItsTimeAndReachesTheObject) {
  trail->set_time(0.5f);
  trail->set_min_vertex_distance(0.01f);
  trail->set_widths(0.2f, 0.0f);
  trail->set_colors({1, 0, 0, 1}, {1, 0, 0, 0});
  mover->set_layer(9);
  fly({0.1f, 0.0f, 0.0f}, 120);  // 6 m/s for 2 s
  // Half a second of points, one per frame.
  EXPECT_NEAR(double(trail->point_count()), 30.0, 1.0);
  const float x = mover->transform().position().x;
  // After 120 steps of 0.1 m the object is near 12 m, so the oldest point may lie no further back
  // than 8.89 m: 3 m of trail plus one step and a little rounding.
  EXPECT_GE(trail->point(0).x, x - 3.0f - 0.11f) << "nothing older than 0.5 s (3 m back)";

  const TrailStrip* s = strip();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->layer, 9);
  ASSERT_EQ(s->points.size(), s->widths.size());
  ASSERT_EQ(s->points.size(), s->colors.size());
  EXPECT_EQ(s->points.back(), mover->transform().position()) << "newest last, at the object";
  EXPECT_FLOAT_EQ(s->widths.back(), 0.2f);
  EXPECT_LT(s->widths.front(), 0.02f) << "thinning to the tail";
  EXPECT_LT(s->colors.front().a, 0.1f);
  EXPECT_LT(s->points.front().x, s->points.back().x) << "oldest first";

  // At time scale 0 nothing ages.
  engine.clock().set_time_scale(0.0);
  const size_t held = trail->point_count();
  fly({0.0f, 0.0f, 0.0f}, 60);
  EXPECT_EQ(trail->point_count(), held);
  engine.clock().set_time_scale(1.0);
  // 40 frames are 0.67 s, longer than the 0.5 s trail time, so the points laid in flight have
  // expired by then.
  fly({0.0f, 0.0f, 0.0f}, 40);
  EXPECT_LE(trail->point_count(), 1u) << "standing still, the old points expire";
  EXPECT_EQ(strip(), nullptr);
}

TEST_F(render_effects_trail, KeepsItsMinimumVertexDistance) {
  // Ten seconds outlasts the 54 frames run here, so the counts depend on spacing alone.
  trail->set_time(10.0f);
  trail->set_min_vertex_distance(0.5f);
  fly({0.125f, 0.0f, 0.0f}, 24);  // 3 m; points at 0.125, 0.625, ... 2.625
  EXPECT_EQ(trail->point_count(), 6u);
  for (size_t i = 1; i < trail->point_count(); ++i)
    EXPECT_GE(glm::distance(trail->point(i), trail->point(i - 1)), 0.5f - 1e-4f) << i;
  fly({0.0f, 0.0f, 0.0f}, 30);
  EXPECT_EQ(trail->point_count(), 6u) << "standing still adds nothing";
}

TEST_F(render_effects_trail, EmittingOffClearAndSwitchingBackOn) {
  trail->set_time(1.0f);
  trail->set_min_vertex_distance(0.05f);
  fly({0.1f, 0.0f, 0.0f}, 20);
  const size_t had = trail->point_count();
  ASSERT_GT(had, 10u);

  trail->set_emitting(false);
  // The trail is half a second old at most by now, within its 1 s, so a strip remains while the
  // object flies 1 m past its end.
  fly({0.1f, 0.0f, 0.0f}, 10);
  EXPECT_LE(trail->point_count(), had) << "no new points";
  ASSERT_NE(strip(), nullptr);
  EXPECT_NE(strip()->points.back(), mover->transform().position()) << "no longer reaching the object";
  trail->clear();
  EXPECT_EQ(trail->point_count(), 0u);
  trail->set_emitting(true);

  // Off, moved far, on again: no line across the jump.
  fly({0.1f, 0.0f, 0.0f}, 10);
  trail->set_enabled(false);
  mover->transform().set_position({100.0f, 0.0f, 0.0f});
  engine.run_frame(kFrame);
  EXPECT_TRUE(draw->trails().empty());
  trail->set_enabled(true);
  fly({0.1f, 0.0f, 0.0f}, 5);
  // Points from before the jump lie at 4 m or less and new ones start near 100 m, so a single
  // leftover point would fail this.
  for (size_t i = 0; i < trail->point_count(); ++i) EXPECT_GT(trail->point(i).x, 99.0f) << i;
}

}  // namespace
}  // namespace hs::test
