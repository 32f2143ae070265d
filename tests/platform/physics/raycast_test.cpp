// Casts: nearest and all-hits, layers and masks, triggers, membership of
// switched-off, destroyed and copied objects, and the parts of one body.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/physics/collision_capsule.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/collision_terrain.h"
#include "tests/platform/physics/physics_fixture.h"

namespace hs::test {
namespace {

using physics_raycast = PhysicsTest;

const glm::vec3 kDown(0.0f, -1.0f, 0.0f);

// Fills an n by n grid row by row, with x running fastest, so sample (x, z) sits at z * n + x. The
// wave stays within 0.15 to 0.85 and the modulo term adds at most 0.08, which keeps the values
// inside 0 to 1. That term also makes neighbouring samples uneven, so the corners of a cell seldom
// lie in one plane and a height read from the wrong half of a cell would show up.
std::vector<float> rolling_heights(int n) {
  std::vector<float> h(size_t(n) * size_t(n));
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      h[size_t(z * n + x)] = 0.5f + 0.35f * std::sin(float(x) * 0.7f) * std::cos(float(z) * 0.45f) +
                             0.1f * float((x * 7 + z * 3) % 5) / 5.0f;
  return h;
}

TEST_F(physics_raycast, DownOntoTerrainHitsAtItsHeight) {
  struct Case {
    glm::vec3 origin, scale;
  };
  // The second case moves the grid off the origin and scales each axis differently, so mixed-up
  // axes or a forgotten scale cannot cancel out.
  for (const Case& c :
       {Case{{-20.0f, 1.0f, -30.0f}, {1.0f, 1.0f, 1.0f}}, Case{{5.0f, -3.0f, 2.0f}, {2.0f, 1.5f, 0.5f}}}) {
    SCOPED_TRACE(c.scale.x);
    Object& o = engine.create_object("Ground");
    o.transform().set_position(c.origin);
    o.transform().set_local_scale(c.scale);
    auto& terrain = o.add<CollisionTerrain>();
    terrain.set_size({40.0f, 60.0f});
    terrain.set_max_height(8.0f);
    // 33 samples a side make 32 cells, so nodes are 40 / 32 = 1.25 apart in x and 60 / 32 = 1.875
    // in z before scaling.
    terrain.set_heights(33, rolling_heights(33));
    // A grid node reads its sample exactly.
    EXPECT_NEAR(terrain.height_at(c.origin.x + 5 * 40.0f / 32 * c.scale.x, c.origin.z + 7 * 60.0f / 32 * c.scale.z),
                c.origin.y + terrain.sample(5, 7) * c.scale.y, 1e-4f);
    for (int i = 0; i < 60; ++i) {
      // The odd strides, wrapped at the grid's size, scatter the points over many cells. The first
      // one, i = 0, falls exactly on the grid's corner and must still hit.
      const float x = c.origin.x + std::fmod(float(i) * 7.31f, 40.0f) * c.scale.x;
      const float z = c.origin.z + std::fmod(float(i) * 11.17f, 60.0f) * c.scale.z;
      auto hit = world->raycast({x, 200.0f, z}, kDown);
      ASSERT_TRUE(hit) << "at " << x << ", " << z;
      EXPECT_EQ(hit->collider, &terrain);
      EXPECT_NEAR(hit->point.y, terrain.height_at(x, z), 2e-3f) << "at " << x << ", " << z;
      EXPECT_NEAR(hit->distance, 200.0f - hit->point.y, 2e-3f);
      EXPECT_GT(hit->normal.y, 0.0f);
    }
    const glm::vec3 beyond = c.origin + glm::vec3(-1.0f, 0.0f, -1.0f);
    EXPECT_FALSE(world->raycast({beyond.x, 200.0f, beyond.z}, kDown)) << "off the grid";
    // The two grids overlap in x and z, so a ground left over from the first case could catch the
    // rays of the second.
    engine.destroy(o);
  }
}

TEST_F(physics_raycast, AllHitsThroughThreeStackedBoxesReturnsThree) {
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) box("Box" + std::to_string(i), {0.0f, 2.0f * float(i), 0.0f});
  auto hits = world->raycast_all({0.0f, 10.0f, 0.0f}, kDown);
  ASSERT_EQ(hits.size(), 3u);
  // Hits are gathered into sets, so the test checks what the list holds and not its order.
  // Rounding to thousandths lets the float distances be compared for equality.
  std::set<float> distances;
  for (const RayHit& h : hits) {
    names.insert(h.object->name());
    distances.insert(std::round(h.distance * 1000.0f) / 1000.0f);
  }
  EXPECT_EQ(names, (std::set<std::string>{"Box0", "Box1", "Box2"}));
  // The box tops are at 0.5, 2.5 and 4.5, and the ray starts at y = 10.
  EXPECT_EQ(distances, (std::set<float>{5.5f, 7.5f, 9.5f}));
  EXPECT_EQ(world->raycast({0.0f, 10.0f, 0.0f}, kDown)->object->name(), "Box2");
  // A length of 8 ends the ray at y = 2, below the tops at 4.5 and 2.5 but short of the lowest one
  // at 0.5.
  EXPECT_EQ(world->raycast_all({0.0f, 10.0f, 0.0f}, kDown, 8.0f).size(), 2u) << "the length limits the list";
}

TEST_F(physics_raycast, AllHitsGivesAClosedMeshOneEntryAtItsNearestPoint) {
  // A unit cube as a triangle mesh: the ray crosses two of its triangles.
  Object& o = engine.create_object("MeshCube");
  std::vector<glm::vec3> v;
  // The bits of the index choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Index 5 is
  // (0.5, -0.5, 0.5).
  for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  o.add<CollisionMesh>().set_mesh(
      v, {0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5});
  // The top and bottom faces are split along x = z, so a ray at (0.1, 0.2) stays off the shared
  // edges and crosses one triangle in each face.
  auto hits = world->raycast_all({0.1f, 5.0f, 0.2f}, kDown);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-4f);
}

TEST_F(physics_raycast, MaskD3FFFFEBLeavesOutLayers2_4_26_27_29Only) {
  // Read as unsigned, the number is 2^32 - 738197525 = 3556769771. Its lowest byte, EB, lacks bits
  // 2 and 4, and its highest byte, D3, lacks bits 26, 27 and 29.
  const LayerSet ignore_walk_through = mask_from_signed(-738197525);
  ASSERT_EQ(ignore_walk_through, 0xD3FFFFEBu);
  Object& target = box("Target", {0.0f, 0.0f, 0.0f});
  const std::set<int> left_out{2, 4, 26, 27, 29};
  for (int layer = 0; layer < kLayerCount; ++layer) {
    target.set_layer(layer);  // the layer is read when the cast runs
    // A miss comes back as an empty name, so comparing the two truth values checks both
    // directions: layers left out must miss and all others must hit.
    EXPECT_EQ(hit_below(0.0f, 0.0f, ignore_walk_through).empty(), left_out.count(layer) == 1) << "layer " << layer;
  }
}

TEST_F(physics_raycast, CastWithoutMaskSkipsTheIgnoreCastsLayer) {
  box("Floor", {0.0f, 0.0f, 0.0f});
  Object& screen = box("Screen", {0.0f, 3.0f, 0.0f});
  screen.set_layer(kIgnoreCastsLayer);
  EXPECT_EQ(hit_below(0.0f, 0.0f), "Floor");
  // An explicit mask replaces the default one, so naming all layers brings the screen back into
  // view.
  EXPECT_EQ(hit_below(0.0f, 0.0f, kAllLayers), "Screen");
  EXPECT_EQ(world->raycast_all({0.0f, 10.0f, 0.0f}, kDown).size(), 1u);
}

TEST_F(physics_raycast, TriggersAreHitOnlyWhenAsked) {
  box("Floor", {0.0f, 0.0f, 0.0f});
  Object& zone = box("Zone", {0.0f, 3.0f, 0.0f}, glm::vec3(4.0f));
  zone.get<CollisionBox>()->set_trigger(true);
  EXPECT_EQ(hit_below(0.0f, 0.0f), "Floor");
  // The last argument asks for triggers. The zone's top at y = 5 lies above the floor, so it
  // becomes the nearest hit.
  auto hit = world->raycast({0.0f, 10.0f, 0.0f}, kDown, 100.0f, kDefaultMask, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Zone");
}

TEST_F(physics_raycast, SwitchedOffAndDestroyedObjectsLeaveTheCasts) {
  Object& a = box("A", {0.0f, 0.0f, 0.0f});
  EXPECT_EQ(hit_below(0.0f, 0.0f), "A");
  // No frame runs anywhere in this test, so each switch has to take effect on the very next cast.
  a.set_shown(false);
  EXPECT_EQ(hit_below(0.0f, 0.0f), "");
  a.set_shown(true);
  EXPECT_EQ(hit_below(0.0f, 0.0f), "A");
  a.get<CollisionBox>()->set_enabled(false);
  EXPECT_EQ(hit_below(0.0f, 0.0f), "");
  a.get<CollisionBox>()->set_enabled(true);
  EXPECT_EQ(hit_below(0.0f, 0.0f), "A");
  // A switched-off parent takes its children's colliders along.
  box("Child", {5.0f, 0.0f, 0.0f}, glm::vec3(1.0f), &a);
  a.set_shown(false);
  EXPECT_EQ(hit_below(5.0f, 0.0f), "");
  a.set_shown(true);
  EXPECT_EQ(hit_below(5.0f, 0.0f), "Child");
  engine.destroy(a);
  EXPECT_EQ(hit_below(0.0f, 0.0f), "");
  EXPECT_EQ(hit_below(5.0f, 0.0f), "");
  // Destroying the parent takes the child's collider along, so nothing may remain in the world.
  EXPECT_EQ(world->body_count(), 0u);
}

TEST_F(physics_raycast, CopyIsHitIndependentlyOfItsSource) {
  Object& source = box("Stone", {0.0f, 0.0f, 0.0f});
  Object& copy = engine.copy(source, {6.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  auto hit = world->raycast({6.0f, 10.0f, 0.0f}, kDown);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &copy);
  EXPECT_NE(hit->collider, source.get<CollisionBox>());
  source.set_shown(false);
  EXPECT_EQ(hit_below(0.0f, 0.0f), "");
  EXPECT_EQ(hit_below(6.0f, 0.0f), "Stone");
  source.set_shown(true);
  // Checks the other direction: removing the copy must leave the source's collider in place.
  engine.destroy(copy);
  EXPECT_EQ(hit_below(6.0f, 0.0f), "");
  EXPECT_EQ(world->raycast({0.0f, 10.0f, 0.0f}, kDown)->object, &source);
}

TEST_F(physics_raycast, PartsOfOneBodyAreReportedAsTheirOwnColliders) {
  // An animal: a kinematic body whose zones are child objects on their own layers.
  Object& animal = engine.create_object("Deer");
  animal.transform().set_position({0.0f, 1.0f, 0.0f});
  auto& rb = animal.add<PhysicsBody>();
  rb.set_kinematic(true);
  Object& body = box("Body", {0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 1.0f}, &animal);
  Object& head = engine.create_object("Head", &animal);
  // This is a world position; relative to the animal at (0, 1, 0) the head sits at (1.5, 1, 0),
  // the offset that the moves and scales below act on.
  head.transform().set_position({1.5f, 2.0f, 0.0f});
  head.add<CollisionSphere>().set_radius(0.3f);
  head.set_layer(9);
  // World space: the head's centre is at (1.5, 2, 0), the body's at (0, 1, 0).
  auto hit = world->raycast({1.5f, 2.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &head);
  EXPECT_EQ(hit->collider, head.get<CollisionSphere>());
  EXPECT_EQ(hit->rigid_body, &rb);
  // The ray runs 10 units to the head's centre, less the radius of 0.3.
  EXPECT_NEAR(hit->distance, 9.7f, 1e-3f);
  EXPECT_FALSE(world->raycast({1.5f, 3.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, kAllLayers & ~layer_bit(9)))
      << "a masked-out part is passed through";
  hit = world->raycast({0.0f, 1.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &body);
  // The body box is 1 deep, so its near face is half a unit before the centre.
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_EQ(head.get<CollisionSphere>()->rigid_body(), &rb);
  // Moving the body moves its parts.
  animal.transform().set_position({0.0f, 11.0f, 0.0f});
  // No frame runs here, so the new transforms have to be brought into the world by hand before the
  // next cast.
  world->update_from_transforms();
  EXPECT_FALSE(world->raycast({1.5f, 2.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, kAllLayers));
  EXPECT_EQ(world->raycast({1.5f, 12.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, kAllLayers)->object, &head);
  // A new scale rebuilds the parts where the scaled body now puts them.
  animal.transform().set_local_scale(glm::vec3(2.0f));
  world->update_from_transforms();
  // The head's offset (1.5, 1, 0) doubles to (3, 2, 0) from the animal at (0, 11, 0), which gives
  // (3, 13, 0). Its radius grows to 0.6, hence the distance of 9.4.
  hit = world->raycast({3.0f, 13.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &head);
  EXPECT_NEAR(hit->distance, 9.4f, 1e-3f);
  animal.transform().set_local_scale(glm::vec3(1.0f));
  world->update_from_transforms();
  // After two rebuilds the head must be in the world once; a second entry would mean an old shape
  // was left behind.
  EXPECT_EQ(world->raycast_all({1.5f, 12.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, 50.0f, kAllLayers).size(), 1u);
}

TEST_F(physics_raycast, ARayStartingInsideASolidDoesNotHitIt) {
  box("Floor", {0.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 10.0f});
  Object& pillar = engine.create_object("Pillar");
  pillar.transform().set_position({0.0f, 2.0f, 0.0f});
  pillar.add<CollisionCapsule>();
  box("Crate", {3.0f, 1.5f, 0.0f});
  // Starts at the centre of the capsule, so the ray leaves the pillar from within and goes on to
  // the floor below. The second cast does the same from the middle of a box.
  auto hit = world->raycast({0.0f, 2.0f, 0.0f}, kDown);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Floor");
  hit = world->raycast({3.0f, 1.5f, 0.0f}, kDown);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Floor");
}

TEST_F(physics_raycast, MovedObjectsAreSeenAfterAStepOrASync) {
  Object& a = box("A", {0.0f, 0.0f, 0.0f});
  a.transform().set_position({4.0f, 0.0f, 0.0f});
  // Two frames last about 0.033 s, which is enough for at least one step of 0.02 s.
  frames(2);
  EXPECT_EQ(hit_below(4.0f, 0.0f), "A");
  EXPECT_EQ(hit_below(0.0f, 0.0f), "");
  a.transform().set_position({8.0f, 0.0f, 0.0f});
  world->update_from_transforms();
  EXPECT_EQ(hit_below(8.0f, 0.0f), "A");
  // A new scale rebuilds the shape.
  a.transform().set_local_scale({4.0f, 1.0f, 1.0f});
  world->update_from_transforms();
  // Scaled by 4, the box spans x from 6 to 10; at its old width it would end at 8.5 and this cast
  // would miss.
  EXPECT_EQ(hit_below(9.5f, 0.0f), "A");
}

TEST_F(physics_raycast, UnusableRaysHitNothing) {
  box("A", {0.0f, 0.0f, 0.0f});
  // A zero direction cannot be normalised, so it has to be turned away before any distance is
  // worked out; the list form below gives an empty list for it.
  EXPECT_FALSE(world->raycast({0.0f, 10.0f, 0.0f}, glm::vec3(0.0f)));
  EXPECT_FALSE(world->raycast({0.0f, 10.0f, 0.0f}, kDown, -1.0f));
  EXPECT_FALSE(world->raycast({0.0f, NAN, 0.0f}, kDown));
  EXPECT_TRUE(world->raycast_all({0.0f, 10.0f, 0.0f}, glm::vec3(0.0f)).empty());
  // Direction length does not matter.
  EXPECT_NEAR(world->raycast({0.0f, 10.0f, 0.0f}, kDown * 25.0f)->distance, 9.5f, 1e-4f);
}

}  // namespace
}  // namespace hs::test

namespace hs::test {
namespace {

// A plain TEST, because the fixture's constructor already adds the physics service and this case
// needs colliders that come first.
TEST(physics_raycast_service, ColliderSwitchedOnBeforeTheServiceExistsJoinsWhenItIsMade) {
  Engine engine;
  engine.events().set_echo(false);
  engine.open_empty_scene();
  Object& o = engine.create_object("Early");
  o.add<CollisionBox>();
  Object& off = engine.create_object("Off");
  off.add<CollisionBox>();
  off.transform().set_position({5.0f, 0.0f, 0.0f});
  off.set_shown(false);
  auto& world = engine.add_service(std::make_unique<PhysicsWorld>(engine));
  // Only the shown object joins; the hidden one stays out until it is switched on, and then joins
  // at once without a frame.
  EXPECT_EQ(world.body_count(), 1u);
  EXPECT_TRUE(world.raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}));
  off.set_shown(true);
  EXPECT_TRUE(world.raycast({5.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}));
}

TEST_F(physics_raycast, TheFirstCastOfAFrameSeesMovesMadeBeforeIt) {
  Object& a = box("A", {0.0f, 0.0f, 0.0f});
  // With time stopped there is no step that could carry a new position into the world, so the hits
  // below depend on the refresh that comes with a new frame.
  engine.clock().set_time_scale(0.0);  // no physics steps at all
  frames(1);
  EXPECT_EQ(hit_below(0.0f, 0.0f), "A");
  a.transform().set_position({4.0f, 0.0f, 0.0f});  // as the navigation does at frame end
  frames(1);
  EXPECT_EQ(hit_below(4.0f, 0.0f), "A");
  EXPECT_EQ(hit_below(0.0f, 0.0f), "");
}

}  // namespace
}  // namespace hs::test
