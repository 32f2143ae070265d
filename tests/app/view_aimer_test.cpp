// aim_at turns the view camera so that its forward axis runs through the
// target's collider centre (or its position when it has none), and picks
// the camera tagged MainCamera over others.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "app/view_aimer.h"
#include "platform/core/engine.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/physics_world.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/view_camera.h"

namespace hs::test {
namespace {

class appAimer : public ::testing::Test {
 protected:
  appAimer() {
    engine.events().set_echo(false);
    engine.add_service(std::make_unique<FrameDrawData>());
    engine.add_service(std::make_unique<PhysicsWorld>(engine));
    engine.open_empty_scene("Aim");
  }
  Engine engine{EngineConfig{}};
  CameraAimer aimer;
};

TEST_F(appAimer, TurnsTheViewCameraOntoTheTargetsColliderCentre) {
  Object& parent = engine.create_object("Player");
  parent.transform().set_euler({0, 90, 0});  // the camera's parent is turned: aim in world space
  Object& cam = engine.create_object("Cam", &parent);
  cam.transform().set_position({1, 2, 3});
  auto& view = cam.add<ViewCamera>();
  Object& deer = engine.create_object("Deer");
  deer.transform().set_position({-20, 0, 40});
  deer.add<CollisionBox>().set_center({0, 1.5f, 0});

  ASSERT_EQ(aimer.aim_at(engine, deer), "");
  const glm::vec3 want = glm::normalize(glm::vec3(-20, 1.5f, 40) - glm::vec3(1, 2, 3));
  EXPECT_GT(glm::dot(view.forward(), want), 0.99999f);
  // The target's centre lands in the middle of the screen.
  const glm::vec3 s = view.world_to_screen({-20, 1.5f, 40});
  const glm::vec2 mid = glm::vec2(FrameDrawData::kDefaultScreenSize) * 0.5f;
  EXPECT_NEAR(s.x, mid.x, 0.5f);
  EXPECT_NEAR(s.y, mid.y, 0.5f);
}

TEST_F(appAimer, PrefersTheMainCameraAndReportsWhenThereIsNone) {
  Object& target = engine.create_object("Target");
  target.transform().set_position({0, 0, 10});
  EXPECT_EQ(aimer.aim_at(engine, target), "no view camera in the scene");

  Object& low = engine.create_object("Overlay");
  low.add<ViewCamera>().set_depth(-5);
  Object& main = engine.create_object("Main");
  main.set_tag("MainCamera");
  main.transform().set_position({10, 0, 0});
  main.add<ViewCamera>().set_depth(3);
  EXPECT_EQ(CameraAimer::view_camera(engine), main.get<ViewCamera>());
  ASSERT_EQ(aimer.aim_at(engine, target), "");
  EXPECT_GT(glm::dot(main.transform().forward(), glm::normalize(glm::vec3(-10, 0, 10))), 0.99999f);
  EXPECT_GT(low.transform().forward().z, 0.99999f) << "the other camera stays as it was";

  main.set_tag("Untagged");
  EXPECT_EQ(CameraAimer::view_camera(engine), low.get<ViewCamera>()) << "else the lowest depth";
}

}  // namespace
}  // namespace hs::test
