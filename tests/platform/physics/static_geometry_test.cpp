// The static geometry export: which colliders it takes and the shape and
// winding of their triangles.
#include "platform/physics/static_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/collision_capsule.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/collision_terrain.h"
#include "tests/platform/physics/physics_fixture.h"

namespace hs::test {
namespace {

using physics_static_geometry = PhysicsTest;

// Collects the engine's colliders into one triangle soup and checks it by geometry instead of by
// stored triangle lists. The soup is an indexed mesh in world space, three indices to a triangle,
// and the helpers derive normals and centroids from it. The tests combine these with distances to
// the ideal surface, so the number of facets on round shapes may change freely while position and
// winding may not.
size_t triangles(const TriangleSoup& s) { return s.indices.size() / 3; }

// The cross product follows the winding and is left unnormalised, since callers only look at its
// sign. For example (0,0,0), (0,0,1), (1,0,0) gives (0,1,0), facing up.
glm::vec3 normal_of(const TriangleSoup& s, size_t t) {
  const glm::vec3 &a = s.vertices[s.indices[3 * t]], &b = s.vertices[s.indices[3 * t + 1]],
                  &c = s.vertices[s.indices[3 * t + 2]];
  return glm::cross(b - a, c - a);
}

glm::vec3 centroid_of(const TriangleSoup& s, size_t t) {
  return (s.vertices[s.indices[3 * t]] + s.vertices[s.indices[3 * t + 1]] + s.vertices[s.indices[3 * t + 2]]) / 3.0f;
}

// Every triangle faces away from the given inside point.
void expect_outward(const TriangleSoup& s, const glm::vec3& inside) {
  // This holds for convex shapes only. A triangle with no area fails too, because its zero normal
  // gives a dot product of 0.
  for (size_t t = 0; t < triangles(s); ++t)
    EXPECT_GT(glm::dot(normal_of(s, t), centroid_of(s, t) - inside), 0.0f) << "triangle " << t;
}

TEST_F(physics_static_geometry, TakesOnlyFixedSolidColliders) {
  Object& rock = box("Rock", {2.0f, 1.0f, 3.0f}, {2.0f, 2.0f, 2.0f});
  rock.transform().set_euler({0.0f, 30.0f, 0.0f});
  box("Zone", {9.0f, 0.0f, 0.0f}).get<CollisionBox>()->set_trigger(true);
  box("Crate", {-9.0f, 0.0f, 0.0f}).add<PhysicsBody>();
  box("Gate", {0.0f, 9.0f, 0.0f}).add<PhysicsBody>().set_kinematic(true);
  box("Hidden", {0.0f, -9.0f, 0.0f}).set_shown(false);
  engine.create_object("Player").add<CharacterMover>();
  const TriangleSoup soup = collect_static_geometry(engine);
  ASSERT_EQ(triangles(soup), 24u) << "the rock and the kinematic gate, 12 each";
  for (uint32_t i : soup.indices) ASSERT_LT(i, soup.vertices.size());
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (size_t t = 0; t < 12; ++t)
    for (int k = 0; k < 3; ++k) {
      lo = glm::min(lo, soup.vertices[soup.indices[3 * t + k]]);
      hi = glm::max(hi, soup.vertices[soup.indices[3 * t + k]]);
    }
  // The turn makes this check strict: at 30 degrees a cube reaches cos 30 + sin 30 = 1.366 times
  // its half width along X and Z, so an export that ignored rotation would fall short.
  const Aabb b = rock.get<CollisionBox>()->world_box();
  EXPECT_NEAR(glm::length(lo - b.min), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(hi - b.max), 0.0f, 1e-4f);
  // The rock was created first, so its 12 triangles are the first 36 indices. All vertices are
  // kept so that those indices stay valid.
  TriangleSoup rock_only{soup.vertices, std::vector<uint32_t>(soup.indices.begin(), soup.indices.begin() + 36)};
  expect_outward(rock_only, rock.transform().position());
}

TEST_F(physics_static_geometry, RoundShapesAreFacetedAroundTheirSurface) {
  Object& ball = engine.create_object("Ball");
  ball.transform().set_position({1.0f, 2.0f, 3.0f});
  ball.add<CollisionSphere>().set_radius(1.5f);
  TriangleSoup soup = collect_static_geometry(engine);
  ASSERT_GT(triangles(soup), 20u);
  for (const glm::vec3& v : soup.vertices) EXPECT_NEAR(glm::length(v - glm::vec3(1, 2, 3)), 1.5f, 1e-4f);
  expect_outward(soup, {1.0f, 2.0f, 3.0f});
  // No frame runs before the next export, so a destroyed object has to drop out at once; leftover
  // ball vertices would fail the capsule's distance check.
  engine.destroy(ball);

  Object& post = engine.create_object("Post");
  post.transform().set_euler({0.0f, 0.0f, 90.0f});  // lying along X
  auto& cap = post.add<CollisionCapsule>();
  cap.set_radius(0.5f);
  cap.set_height(4.0f);
  soup = collect_static_geometry(engine);
  ASSERT_GT(triangles(soup), 20u);
  for (const glm::vec3& v : soup.vertices) {
    // Height includes the round caps, so the segment reaches 4 / 2 - 0.5 = 1.5 either way, and
    // clamping x finds the nearest point on it.
    const float along = std::clamp(v.x, -1.5f, 1.5f);  // the axis segment
    EXPECT_NEAR(glm::length(v - glm::vec3(along, 0.0f, 0.0f)), 0.5f, 1e-4f);
    EXPECT_LE(std::fabs(v.x), 2.0f + 1e-4f);
  }
  expect_outward(soup, glm::vec3(0.0f));
}

TEST_F(physics_static_geometry, TerrainTrianglesFaceUpAndLieOnItsSurface) {
  Object& ground = engine.create_object("Ground");
  ground.transform().set_position({-10.0f, 0.5f, -10.0f});
  auto& t = ground.add<CollisionTerrain>();
  std::vector<float> h(9 * 9);
  for (size_t i = 0; i < h.size(); ++i) h[i] = float((i * 37) % 11) / 10.0f;
  t.set_size({20.0f, 20.0f});
  t.set_max_height(3.0f);
  t.set_heights(9, h);
  const TriangleSoup soup = collect_static_geometry(engine);
  // Nine samples a side make eight cells, each split into two triangles.
  ASSERT_EQ(triangles(soup), 8u * 8u * 2u);
  for (size_t i = 0; i < triangles(soup); ++i) {
    EXPECT_GT(normal_of(soup, i).y, 0.0f);
    const glm::vec3 c = centroid_of(soup, i);
    // The centroid shows whether both sides split a cell along the same diagonal. Samples 2, 3, 11
    // and 12 are 0.8, 0.1, 0 and 0.4, so the middle of that cell is 0.6 along one diagonal and
    // 0.05 along the other.
    EXPECT_NEAR(t.height_at(c.x, c.z), c.y, 1e-4f) << "triangle " << i;
  }
}

}  // namespace
}  // namespace hs::test
