// The mesh of a scene built from its static colliders (needs the physics module).
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/class_registry.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/physics_classes.h"
#include "tests/platform/core/content_dir.h"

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

// Moves its object aside when it is created: the switched-on scene then
// stands otherwise than the staged one did.
class MoveOnCreate : public Component {
 public:
  glm::vec3 to{0.0f};
  void on_create() override { object().transform().set_position(to); }
  static void describe(ClassBuilder<MoveOnCreate>& c) { c.field("to", &MoveOnCreate::to); }
};

// A field crossed by a wall from z = -6 to 6; a hidden wall and a disabled
// one that close the gaps are no obstacles, staged or switched on.
constexpr const char* kFieldScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "CollisionBox", "size": [20, 1, 20]}]},
  {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "CollisionBox", "size": [1, 2, 12]} %s]},
  {"name": "Folded", "shown": false, "children": [{"name": "Gap", "position": [0, 1, 8],
     "components": [{"type": "CollisionBox", "size": [1, 2, 4]}]}]},
  {"name": "Off", "position": [0, 1, -8], "components": [{"type": "CollisionBox", "enabled": false, "size": [1, 2, 4]}]}
]})";

struct StagedField {
  explicit StagedField(const std::string& wall_extra) {
    char text[1024];
    std::snprintf(text, sizeof text, kFieldScene, wall_extra.c_str());
    dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Empty", "file": "scenes/empty.json"},
        {"index": 1, "name": "Field", "file": "scenes/field.json"}]})");
    dir.write("scenes/empty.json", R"({"objects": []})");
    dir.write("scenes/field.json", text);
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    engine->events().set_echo(false);
    register_physics_classes(engine->classes());
    register_class<MoveOnCreate>(engine->classes());
    nav = &engine->add_service(std::make_unique<Navigation>(*engine, dir.root() / "data"));
    EXPECT_EQ(engine->scene_table().load(dir.root() / "scenes.json"), "");
    EXPECT_EQ(engine->open_scene_now("Empty"), "");
  }
  // Loads the field behind a held bar, as the menus do, and switches to it.
  void load_in_background() {
    auto op = engine->load_scene_in_background("Field");
    op->set_allow_activation(false);
    for (int i = 0; i < 20; ++i) engine->run_frame(1.0 / 60.0);
    op->set_allow_activation(true);
    engine->run_frame(1.0 / 60.0);
    EXPECT_EQ(engine->active_scene().name(), "Field");
  }
  float detour() const {
    const NavPath path = nav->find_path({-5, 0, 0}, {5, 0, 0});
    EXPECT_TRUE(path.complete);
    float widest = 0.0f;
    for (const glm::vec3& c : path.corners) widest = std::max(widest, std::abs(c.z));
    return widest;
  }
  test::ContentDir dir;
  std::unique_ptr<Engine> engine;
  Navigation* nav = nullptr;
};

TEST(navigation_static_scene, ABackgroundLoadBuildsTheMeshWhileStagedAndTheSwitchTakesIt) {
  StagedField early("");
  early.load_in_background();
  const NavBuildStats got = early.nav->last_build();
  EXPECT_TRUE(got.built_early);
  ASSERT_TRUE(got.has_mesh);
  EXPECT_GT(early.detour(), 6.0f) << "round the wall's end; the hidden and disabled walls are no obstacles";

  // The same mesh as a build of the switched-on scene made there and then.
  ASSERT_TRUE(early.nav->rebuild());
  EXPECT_FALSE(early.nav->last_build().built_early);
  EXPECT_EQ(early.nav->last_build().polygons, got.polygons);
  EXPECT_EQ(early.nav->last_build().tiles, got.tiles);
}

TEST(navigation_static_scene, AStagedBuildOfOtherTrianglesIsNotTaken) {
  // The wall steps out of the field as the scene is switched on: a mesh of
  // the staged scene would still send walkers round it.
  StagedField moved(R"(, {"type": "MoveOnCreate", "to": [0, 1, 40]})");
  moved.load_in_background();
  EXPECT_FALSE(moved.nav->last_build().built_early);
  ASSERT_TRUE(moved.nav->has_mesh());
  EXPECT_LT(moved.detour(), 1.0f) << "straight across: the wall is gone";
}

}  // namespace
}  // namespace hs
