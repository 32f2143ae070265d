// Scene files can declare every physics component by name and set its
// fields; bad shape content is reported once and left out of the world.
#include <gtest/gtest.h>

#include "platform/core/scene_file.h"
#include "platform/physics/collision_capsule.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/physics_classes.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/collision_terrain.h"
#include "tests/platform/core/content_dir.h"
#include "tests/platform/physics/physics_fixture.h"

namespace hs::test {
namespace {

using physics_content = PhysicsTest;

// Checks that physics components can be built from data alone. register_physics_classes fills a
// class registry, the scene loader finds each component's type there by name, and the values read
// from JSON are compared through the components' getters. Registration therefore has to come
// before a scene is opened. The last test goes round the loader and hands bad geometry straight to
// the colliders, then reads the engine's event queue to see what was reported.
TEST(physics_classes, EveryComponentIsKnownByName) {
  ClassRegistry classes;
  register_physics_classes(classes);
  for (const char* name : {"CollisionBox", "CollisionSphere", "CollisionCapsule", "CollisionMesh", "CollisionTerrain",
                           "PhysicsBody", "CharacterMover"}) {
    const ClassInfo* info = classes.find(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(info->make) << name;
    EXPECT_TRUE(info->clone) << name;
  }
}

TEST(physics_classes, ASceneFileSetsTheirFields) {
  ContentDir dir;
  dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Range", "file": "range.json"}]})");
  dir.write("range.json", R"({"objects": [
    {"name": "Ground", "components": [{"type": "CollisionTerrain", "resolution": 2, "heights": [0, 0, 0.5, 0.5],
                                       "size": [10, 10], "max_height": 2}]},
    {"name": "Crate", "position": [2, 5, 2], "components": [
      {"type": "CollisionBox", "size": [1, 2, 3], "center": [0, 1, 0]},
      {"type": "PhysicsBody", "mass": 3, "drag": 0.5, "angular_drag": 0.2, "use_gravity": false, "is_kinematic": true}]},
    {"name": "Ball", "components": [{"type": "CollisionSphere", "radius": 0.25, "is_trigger": true}]},
    {"name": "Post", "components": [{"type": "CollisionCapsule", "radius": 0.2, "height": 3}]},
    {"name": "Slab", "position": [0, 5, 0], "components": [{"type": "CollisionMesh", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, 2, 1]}]},
    {"name": "Player", "position": [-3, 0, -3], "components": [{"type": "CharacterMover", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
                                       "slope_limit": 50, "step_offset": 0.4, "skin": 0.05}]}
  ]})");
  Engine engine(EngineConfig{dir.root(), 1});
  register_physics_classes(engine.classes());
  engine.events().set_echo(false);
  ASSERT_EQ(engine.scene_table().load(dir.root() / "scenes.json"), "");
  // The world is added before the scene opens. The raycasts and the body count below run without a
  // single frame in between, so the colliders must have joined it during the opening itself.
  engine.add_service(std::make_unique<PhysicsWorld>(engine));
  ASSERT_EQ(engine.open_scene_now("Range"), "");
  auto* terrain = engine.find("Ground")->get<CollisionTerrain>();
  // The four heights form two rows of two along X, the second row at z = 10. That edge holds 0.5,
  // which max_height 2 scales to 1.0.
  EXPECT_FLOAT_EQ(terrain->height_at(5.0f, 10.0f), 1.0f);
  auto* crate = engine.find("Crate")->get<CollisionBox>();
  EXPECT_EQ(crate->size(), glm::vec3(1, 2, 3));
  EXPECT_EQ(crate->center(), glm::vec3(0, 1, 0));
  // The world centre is the object's position plus the collider's own offset: (2, 5, 2) + (0, 1,
  // 0).
  EXPECT_EQ(crate->bounds_center(), glm::vec3(2, 6, 2));
  auto* rb = engine.find("Crate")->get<PhysicsBody>();
  EXPECT_EQ(rb->mass(), 3.0f);
  EXPECT_EQ(rb->drag(), 0.5f);
  EXPECT_EQ(rb->angular_drag(), 0.2f);
  EXPECT_FALSE(rb->use_gravity());
  EXPECT_TRUE(rb->is_kinematic());
  EXPECT_TRUE(engine.find("Ball")->get<CollisionSphere>()->is_trigger());
  EXPECT_EQ(engine.find("Ball")->get<CollisionSphere>()->radius(), 0.25f);
  EXPECT_EQ(engine.find("Post")->get<CollisionCapsule>()->height(), 3.0f);
  EXPECT_EQ(engine.find("Slab")->get<CollisionMesh>()->indices().size(), 3u);
  auto* cc = engine.find("Player")->get<CharacterMover>();
  EXPECT_EQ(cc->radius(), 0.4f);
  EXPECT_EQ(cc->height(), 1.8f);
  EXPECT_EQ(cc->center(), glm::vec3(0, 0.9f, 0));
  EXPECT_EQ(cc->slope_limit(), 50.0f);
  EXPECT_EQ(cc->step_offset(), 0.4f);
  EXPECT_EQ(cc->skin(), 0.05f);
  auto* world = engine.service<PhysicsWorld>();
  // The crate's box spans y 5 to 7 here, above the ground, so a ray going straight down meets it
  // first.
  EXPECT_EQ(world->raycast({2.0f, 20.0f, 2.0f}, {0, -1, 0})->object->name(), "Crate");
  // The point lies inside the slab's triangle because 0.2 + 0.2 is below 1, and the index order 0,
  // 2, 1 turns that triangle's face up towards the ray.
  EXPECT_EQ(world->raycast({0.2f, 20.0f, 0.2f}, {0, -1, 0})->object->name(), "Slab");
  // One body per object, not per component: the crate's box and PhysicsBody share one, while the
  // trigger ball and the character mover count as well.
  EXPECT_EQ(world->body_count(), 6u);
}

TEST_F(physics_content, BadShapeContentIsReportedOnceAndLeftOut) {
  Object& o = engine.create_object("Broken");
  auto& mesh = o.add<CollisionMesh>();
  // Two vertices allow only indices 0 and 1, so index 2 is the one the report names.
  mesh.set_mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  auto& terrain = engine.create_object("Field").add<CollisionTerrain>();
  // Resolution 4 means a 4 by 4 grid, hence 16 heights.
  terrain.set_heights(4, std::vector<float>(10, 0.0f));
  mesh.set_center({0.0f, 1.0f, 0.0f});  // a rebuild does not report again
  std::vector<std::string> lines;
  for (const GameEvent& e : engine.events().drain())
    if (e.kind == "log") lines.push_back(e.value);
  // Exactly two lines also shows that a collider which has just been added and is still empty
  // reports nothing.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Broken"), std::string::npos);
  EXPECT_NE(lines[0].find("names vertex 2 of 2"), std::string::npos);
  EXPECT_NE(lines[1].find("needs 16 heights, found 10"), std::string::npos);
  EXPECT_FALSE(mesh.in_world());
  EXPECT_FALSE(terrain.in_world());
  // A terrain that is out of the world still answers height queries, with 0.
  EXPECT_FLOAT_EQ(terrain.height_at(3.0f, 3.0f), 0.0f);
  // Mended from code, it joins.
  mesh.set_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1});
  EXPECT_TRUE(mesh.in_world());
}

}  // namespace
}  // namespace hs::test
