// Navigation agents: placement, walking, switching, time scale, copies.
#include "platform/navigation/nav_agent.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/navigation/navigation.h"
#include "tests/platform/navigation/nav_test_scenes.h"

namespace hs {
namespace {

using navtest::inside_wall;
using navtest::wall_scene;

constexpr double kFrame = 1.0 / 60.0;

// Across the ground: the mesh surface sits up to a cell height above it.
float flat_distance(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

struct AgentWorld : ::testing::Test {
  AgentWorld() {
    engine.events().set_echo(false);
    engine.open_empty_scene();
    EXPECT_TRUE(nav.build_from(wall_scene()));
  }
  NavAgent& spawn(const glm::vec3& at, const char* name = "Deer") {
    Object& o = engine.create_object(name);
    o.transform().set_position(at);
    return o.add<NavAgent>();
  }
  glm::vec3 pos(const NavAgent& a) const { return a.transform().position(); }
  // Runs frames until done() or the game-time budget is spent; returns frames run.
  template <class F>
  int run_until(double seconds, F&& done) {
    int frames = 0;
    while (frames * kFrame < seconds && !done()) {
      engine.run_frame(kFrame);
      ++frames;
    }
    return frames;
  }
  void run(double seconds) {
    run_until(seconds, [] { return false; });
  }

  Engine engine;
  Navigation& nav = engine.add_service(std::make_unique<Navigation>(engine));
};
// Suite names carry the module's name so `ctest -R navigation` picks them.
using navigation_agent = AgentWorld;

TEST_F(navigation_agent, ReachesTheGoalAroundTheWall) {
  NavAgent& a = spawn({-5, 0, 0});
  a.stopping_distance = 0.5f;
  const glm::vec3 goal(5, 0, 0);
  ASSERT_TRUE(a.set_destination(goal));
  EXPECT_LT(glm::distance(a.destination(), goal), 0.15f);
  float widest_z = 0.0f;
  bool faced_its_way = false;
  run_until(20.0, [&] {
    const glm::vec3 p = pos(a);
    EXPECT_FALSE(inside_wall(p, 0.2f)) << "walked into the wall at " << p.x << ", " << p.z;
    widest_z = std::max(widest_z, std::abs(p.z));
    const glm::vec3 v = a.velocity();
    if (glm::length(v) > 2.0f && glm::dot(glm::normalize(v), a.transform().forward()) > 0.95f) faced_its_way = true;
    return !a.has_path() && !a.path_pending();
  });
  run(1.0);  // let it come to rest
  EXPECT_GT(widest_z, navtest::kWallHalfZ);
  EXPECT_TRUE(faced_its_way);
  const float left = flat_distance(pos(a), goal);
  EXPECT_LE(left, a.stopping_distance + 0.02f);
  EXPECT_GT(left, a.stopping_distance - 0.3f);  // braked towards the stopping distance, did not run on to the goal
  EXPECT_LE(a.remaining_distance(), a.stopping_distance + 0.02f);
  EXPECT_LT(glm::length(a.velocity()), 0.05f);
  EXPECT_FALSE(a.has_path());
}

TEST_F(navigation_agent, DestinationsOffTheMeshOrWithoutAPath) {
  NavAgent& a = spawn({-5, 0, 0});
  EXPECT_FALSE(a.set_destination({500, 0, 500}));  // nowhere near the mesh
  EXPECT_FALSE(a.has_path());
  EXPECT_EQ(a.remaining_distance(), 0.0f);
  EXPECT_EQ(a.destination(), pos(a));
  // Hovering above the goal is fine: the destination lands on the ground.
  ASSERT_TRUE(a.set_destination({-5, 3, 4}));
  EXPECT_NEAR(a.destination().y, 0.0f, 0.25f);
  run(0.1);
  EXPECT_TRUE(a.has_path() || a.path_pending());
  EXPECT_GT(a.remaining_distance(), 3.0f);
  EXPECT_LT(a.remaining_distance(), 4.1f);
}

TEST_F(navigation_agent, SwitchedOnOffTheMeshItIsPlacedOnIt) {
  struct Case {
    const char* name;
    glm::vec3 at;
    glm::vec3 expected;
    float tolerance;
  };
  const float r = nav.settings().agent_radius;
  const Case cases[] = {
      {"above the ground", {3, 5, 2}, {3, 0, 2}, 0.25f},
      {"below the ground", {3, -1, -7}, {3, 0, -7}, 0.25f},
      // The map's outer edge is eroded by a cell more than walls are.
      {"beside the mesh", {-14, 0, 4}, {-9.2f, 0, 4}, 0.45f},
      {"on top of the wall", {0, 2, 0}, {-navtest::kWallHalfX - r, 0, 0}, 0.4f},
  };
  for (const Case& c : cases) {
    NavAgent& a = spawn(c.at);
    EXPECT_TRUE(a.on_mesh()) << c.name;
    const glm::vec3 p = pos(a);
    // The wall's top is off limits: either side of it will do.
    const glm::vec3 want = c.at.x == 0 ? glm::vec3(std::copysign(c.expected.x, p.x), 0, 0) : c.expected;
    EXPECT_LT(glm::distance(p, want), c.tolerance) << c.name << ": at " << p.x << ", " << p.y << ", " << p.z;
  }
  EXPECT_EQ(nav.agent_count(), 4u);

  // Far from any mesh: not placed, said once in the log, left where it was.
  NavAgent& lost = spawn({300, 0, 0}, "Lost");
  EXPECT_FALSE(lost.on_mesh());
  EXPECT_FALSE(lost.set_destination({0, 0, 0}));
  EXPECT_EQ(pos(lost), glm::vec3(300, 0, 0));
  int said = 0;
  for (const GameEvent& ev : engine.events().pending()) said += ev.value.find("Lost") != std::string::npos;
  EXPECT_EQ(said, 1);
  // Warped within reach it joins.
  EXPECT_TRUE(lost.warp({8, 0, 8}));
  EXPECT_TRUE(lost.on_mesh());
  EXPECT_LT(glm::distance(pos(lost), glm::vec3(8, 0, 8)), 0.25f);
}

TEST_F(navigation_agent, SwitchingOffLeavesTheCrowdAndOnRejoinsWhereTheObjectIs) {
  NavAgent& a = spawn({-5, 0, 0});
  ASSERT_TRUE(a.set_destination({-5, 0, 8}));
  run(0.5);
  EXPECT_GT(glm::length(a.velocity()), 0.5f);
  EXPECT_EQ(nav.agent_count(), 1u);

  a.set_enabled(false);
  EXPECT_FALSE(a.on_mesh());
  EXPECT_EQ(nav.agent_count(), 0u);
  EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
  const glm::vec3 held = pos(a);
  run(1.0);
  EXPECT_EQ(pos(a), held);

  // Moved while off, it rejoins at the new place with no destination.
  a.transform().set_position({5, 1, -5});
  a.set_enabled(true);
  EXPECT_TRUE(a.on_mesh());
  EXPECT_LT(glm::distance(pos(a), glm::vec3(5, 0, -5)), 0.25f);
  EXPECT_FALSE(a.has_path());
  run(0.5);
  EXPECT_LT(glm::distance(pos(a), glm::vec3(5, 0, -5)), 0.25f);

  // Hiding the object does the same; destroying it leaves for good.
  a.object().set_shown(false);
  EXPECT_EQ(nav.agent_count(), 0u);
  a.object().set_shown(true);
  EXPECT_EQ(nav.agent_count(), 1u);
  engine.destroy(a.object());
  engine.run_frame(kFrame);
  EXPECT_EQ(nav.agent_count(), 0u);
}

TEST_F(navigation_agent, TimeScaleZeroFreezesAgents) {
  NavAgent& a = spawn({-5, 0, -8});
  ASSERT_TRUE(a.set_destination({-5, 0, 8}));
  run(0.5);
  engine.clock().set_time_scale(0.0);
  const glm::vec3 held = pos(a);
  run(1.0);
  EXPECT_EQ(pos(a), held);
  EXPECT_TRUE(a.has_path());

  // Slowed time moves it slower: half the scale, about half the way.
  engine.clock().set_time_scale(1.0);
  run(0.5);  // at full speed by now
  glm::vec3 from = pos(a);
  run(0.5);
  const float full = glm::distance(from, pos(a));
  engine.clock().set_time_scale(0.5);
  from = pos(a);
  run(0.5);
  const float half = glm::distance(from, pos(a));
  EXPECT_GT(full, 1.0f);
  EXPECT_NEAR(half / full, 0.5f, 0.1f);
}

TEST_F(navigation_agent, StopHaltsAtOnceAndResumeGoesOn) {
  NavAgent& a = spawn({-5, 0, -8});
  const glm::vec3 goal(-5, 0, 8);
  ASSERT_TRUE(a.set_destination(goal));
  run(1.0);
  a.stop();
  EXPECT_TRUE(a.is_stopped());
  EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
  const glm::vec3 held = pos(a);
  run(1.0);
  EXPECT_LT(glm::distance(pos(a), held), 0.01f);
  EXPECT_TRUE(a.has_path());  // still means to go there
  a.resume();
  EXPECT_FALSE(a.is_stopped());
  run_until(10.0, [&] { return !a.has_path() && !a.path_pending(); });
  EXPECT_LT(flat_distance(pos(a), goal), 0.1f);
}

TEST_F(navigation_agent, ChaserFollowsATargetSetEveryFrame) {
  // The way a guard dog chases: a new destination every frame.
  NavAgent& dog = spawn({-8, 0, -8}, "Dog");
  dog.stopping_distance = 2.0f;
  dog.speed = 5.0f;
  glm::vec3 player(8, 0, -8);
  for (int f = 0; f < 60 * 8; ++f) {
    player.z = std::min(8.0f, player.z + 2.0f * static_cast<float>(kFrame));  // walks up the far side
    EXPECT_TRUE(dog.set_destination(player));
    engine.run_frame(kFrame);
    EXPECT_FALSE(inside_wall(pos(dog), 0.2f));
  }
  run(1.0);
  const float d = flat_distance(pos(dog), player);
  EXPECT_LE(d, 2.1f);
  EXPECT_GT(d, 1.4f);
}

TEST_F(navigation_agent, RebuildingTheMeshKeepsAgentsGoing) {
  NavAgent& a = spawn({-5, 0, 0});
  const glm::vec3 goal(5, 0, 0);
  ASSERT_TRUE(a.set_destination(goal));
  run(1.0);
  ASSERT_TRUE(nav.build_from(wall_scene(2.0f)));  // the wall moved
  EXPECT_TRUE(a.on_mesh());
  run_until(20.0, [&] { return !a.has_path() && !a.path_pending(); });
  EXPECT_LT(flat_distance(pos(a), goal), 0.1f);
}

TEST_F(navigation_agent, AgentsWaitForAMeshAndJoinWhenItIsBuilt) {
  nav.clear();
  NavAgent& a = spawn({2, 3, 2});
  EXPECT_FALSE(a.on_mesh());
  EXPECT_FALSE(a.set_destination({5, 0, 5}));
  ASSERT_TRUE(nav.build_from(wall_scene()));
  EXPECT_TRUE(a.on_mesh());
  EXPECT_NEAR(pos(a).y, 0.0f, 0.25f);
}

TEST_F(navigation_agent, CopiesTakeTheFieldsAndJoinOnTheirOwn) {
  NavAgent& a = spawn({-5, 0, 0});
  a.speed = 6.0f;
  a.stopping_distance = 1.5f;
  a.auto_braking = false;
  ASSERT_TRUE(a.set_destination({5, 0, 0}));
  Object& copy = engine.copy(a.object(), glm::vec3(-5, 0, 4), glm::quat(1, 0, 0, 0));
  NavAgent* b = copy.get<NavAgent>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->speed, 6.0f);
  EXPECT_EQ(b->stopping_distance, 1.5f);
  EXPECT_FALSE(b->auto_braking);
  EXPECT_TRUE(b->on_mesh());
  EXPECT_FALSE(b->has_path());
  EXPECT_EQ(nav.agent_count(), 2u);
  EXPECT_LT(glm::distance(pos(*b), glm::vec3(-5, 0, 4)), 0.25f);

  // More agents than the crowd first made room for.
  for (int i = 0; i < 80; ++i)
    spawn({-9.0f + 0.2f * static_cast<float>(i % 90), 0, 9.0f - 0.6f * static_cast<float>(i / 30)});
  EXPECT_EQ(nav.agent_count(), 82u);
  EXPECT_TRUE(a.has_path() || a.path_pending());  // regrowing the crowd kept the walker's destination
}

TEST(navigation_agent_class, IsRegisteredWithItsFields) {
  ClassRegistry classes;
  register_navigation_classes(classes);
  const ClassInfo* info = classes.find("NavAgent");
  ASSERT_NE(info, nullptr);
  for (const char* f :
       {"speed", "angular_speed", "acceleration", "stopping_distance", "radius", "height", "auto_braking"})
    EXPECT_NE(info->field(f), nullptr) << f;
  EXPECT_NE(info->operation("stop"), nullptr);
  ASSERT_TRUE(info->make);
  EXPECT_NE(dynamic_cast<NavAgent*>(info->make().get()), nullptr);
}

}  // namespace
}  // namespace hs
