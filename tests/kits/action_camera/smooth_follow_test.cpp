// The smooth follow: it closes on the spot behind and above its target by
// the damping's share each frame, looks at the target, and is pulled in
// short of whatever collider lies between it and the target.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/action_camera/smooth_follow.h"
#include "platform/core/engine.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/physics_world.h"

namespace hs::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class actionCameraFollow : public ::testing::Test {
 protected:
  actionCameraFollow() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Follow");
    engine.add_service(std::make_unique<PhysicsWorld>(engine));
    bullet = &engine.create_object("Bullet");
    bullet->transform().set_position({0.0f, 2.0f, 0.0f});  // flying along +Z
    bullet->add<CollisionBox>().set_size(glm::vec3(0.5f));
    camera = &engine.create_object("FollowCam");
    follow = &camera->add<SmoothFollow>();
    follow->target = Ref<Object>(bullet);
    follow->distance = 4.0f;
    follow->height = 1.0f;
  }
  Object& box(const glm::vec3& at, const glm::vec3& size) {
    Object& o = engine.create_object("Box");
    o.transform().set_position(at);
    o.add<CollisionBox>().set_size(size);
    return o;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }

  Engine engine;
  Object* bullet = nullptr;
  Object* camera = nullptr;
  SmoothFollow* follow = nullptr;
};

TEST_F(actionCameraFollow, ClosesOnTheSpotBehindTheTargetAndLooksAtIt) {
  const glm::vec3 spot{0.0f, 3.0f, -4.0f};
  EXPECT_EQ(follow->wanted_position(*bullet), spot);
  frames(1);
  const float share = 1.0f - std::exp(-follow->damping * float(kFrame));
  EXPECT_NEAR(glm::length(camera->transform().position() - spot), glm::length(spot) * (1.0f - share), 1e-4f)
      << "one frame closes the damping's share of the gap";
  frames(120);
  EXPECT_NEAR(glm::length(camera->transform().position() - spot), 0.0f, 1e-3f);
  const glm::vec3 to_bullet = glm::normalize(bullet->transform().position() - camera->transform().position());
  EXPECT_NEAR(glm::dot(camera->transform().forward(), to_bullet), 1.0f, 1e-4f);

  // In slow motion it follows as slowly as game time runs; no damping jumps.
  bullet->transform().set_position({0.0f, 2.0f, 10.0f});
  engine.clock().set_time_scale(0.0);
  frames(5);
  EXPECT_NEAR(camera->transform().position().z, -4.0f, 1e-3f);
  engine.clock().set_time_scale(1.0);
  follow->damping = 0.0f;
  frames(1);
  EXPECT_NEAR(glm::length(camera->transform().position() - glm::vec3(0.0f, 3.0f, 6.0f)), 0.0f, 1e-4f);
}

TEST_F(actionCameraFollow, NeverStandsInsideTerrainOrColliders) {
  // A wall 2 units behind the bullet: the camera stays in front of it, its
  // clearance away; the bullet's own collider does not pull it in.
  box({0.0f, 2.0f, -3.0f}, {10.0f, 10.0f, 2.0f});  // faces at z = -2 and -4
  follow->snap();
  // The ray to the spot (0, 1, -4) from the bullet meets the face after half its length.
  const float to_wall = 0.5f * std::sqrt(17.0f);
  EXPECT_NEAR(glm::length(camera->transform().position() - bullet->transform().position()), to_wall - follow->clearance,
              1e-3f);
  EXPECT_GT(camera->transform().position().z, -2.0f);

  // Ground under a camera that would sink: it stays above the ground.
  engine.destroy(*engine.find("Box"));
  frames(1);
  box({0.0f, -0.5f, 0.0f}, {50.0f, 1.0f, 50.0f});  // top at y = 0
  follow->height = -3.0f;
  frames(60);
  EXPECT_GT(camera->transform().position().y, 0.0f);
  EXPECT_LT(camera->transform().position().y, 2.0f);

  // Nothing in the way again: back out to the full distance.
  follow->height = 1.0f;
  follow->snap();
  EXPECT_NEAR(glm::length(camera->transform().position() - glm::vec3(0.0f, 3.0f, -4.0f)), 0.0f, 1e-4f);
}

TEST_F(actionCameraFollow, HoldsOnAFixedPointWhileTheTargetFliesOnAndChasesItAgainOnceSwitchedOn) {
  const glm::vec3 impact = bullet->transform().position();  // (0, 2, 0)
  follow->hold_on(impact, {0.0f, 0.0f, 3.0f});
  EXPECT_TRUE(follow->holding());
  bullet->transform().set_position({0.0f, 2.0f, 60.0f});
  frames(180);
  // Back along the flight, to its right and up: (1, 3, -2.5), looking at the impact.
  EXPECT_NEAR(glm::length(camera->transform().position() - glm::vec3(1.0f, 3.0f, -2.5f)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(camera->transform().forward(), glm::normalize(impact - camera->transform().position())), 1.0f,
              1e-4f);

  // A wall between the impact and that spot: the camera stays on the near side.
  box({0.0f, 2.0f, -1.5f}, {10.0f, 10.0f, 0.4f});  // faces at z = -1.3 and -1.7
  frames(60);
  EXPECT_GT(camera->transform().position().z, -1.3f);

  follow->set_enabled(false);
  follow->set_enabled(true);
  EXPECT_FALSE(follow->holding());
  follow->snap();
  EXPECT_NEAR(glm::length(camera->transform().position() - follow->wanted_position(*bullet)), 0.0f, 1e-3f)
      << "switched on again, it chases the target";
}

}  // namespace
}  // namespace hs::test
