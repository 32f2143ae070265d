// The mesh of a scene built from its static colliders (needs the physics module).
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collision_box.h"

namespace hs {
namespace {

Object& box(Engine& e, const char* name, const glm::vec3& center, const glm::vec3& size, bool trigger = false) {
  Object& o = e.create_object(name);
  o.transform().set_position(center);
  auto& c = o.add<CollisionBox>();
  c.set_size(size);
  c.set_trigger(trigger);
  return o;
}

TEST(navigation_static_scene, RebuildReadsTheFixedCollidersOfTheScene) {
  Engine e;
  e.events().set_echo(false);
  auto& nav = e.add_service(std::make_unique<Navigation>(e));
  e.open_empty_scene("Hunt");
  box(e, "Ground", {0, -0.5f, 0}, {20, 1, 20});
  box(e, "Wall", {0, 1, 0}, {1, 2, 12});
  box(e, "Scent", {5, 1, 5}, {4, 2, 4}, true);  // a trigger volume is no obstacle
  NavAgent& deer = e.create_object("Deer").add<NavAgent>();
  deer.transform().set_position({-5, 0, 0});
  EXPECT_FALSE(deer.on_mesh());

  ASSERT_TRUE(nav.rebuild());
  ASSERT_TRUE(nav.has_mesh());
  EXPECT_TRUE(deer.on_mesh());
  const NavPath path = nav.find_path({-5, 0, 0}, {5, 0, 0});
  EXPECT_TRUE(path.complete);
  float widest_z = 0.0f;
  for (const glm::vec3& c : path.corners) widest_z = std::max(widest_z, std::abs(c.z));
  EXPECT_GT(widest_z, 6.0f);  // round the wall's end
  EXPECT_TRUE(nav.nearest_point({5, 0, 5}, {0.3f, 1.0f, 0.3f}));
}

}  // namespace
}  // namespace hs
