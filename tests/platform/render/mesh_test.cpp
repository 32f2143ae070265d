// Meshes: primitives have the sizes they are asked for, terrain is the
// surface its collider walks on, and skinned pieces follow their bones.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_visual.h"
#include "platform/physics/collision_terrain.h"

namespace hs {
namespace {

struct Bounds {
  glm::vec3 lo{1e9f}, hi{-1e9f};
};

Bounds bounds_of(const MeshData& m) {
  Bounds b;
  for (const MeshVertex& v : m.vertices) {
    b.lo = glm::min(b.lo, v.position);
    b.hi = glm::max(b.hi, v.position);
  }
  return b;
}

// Every triangle with an area winds so that cross(b - a, c - a) points the
// way its vertices' normals do: the front the renderer keeps when it culls.
int backward_triangles(const MeshData& m) {
  int bad = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) < 1e-7f) continue;  // the pole of a sphere
    if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f) ++bad;
  }
  return bad;
}

TEST(render_mesh, PrimitivesHaveTheirAskedSizeAndSaneTriangles) {
  struct Case {
    PrimitiveKind kind;
    PrimitiveSize size;
    glm::vec3 extent;  // full size along X, Y, Z
  };
  const Case cases[] = {
      {PrimitiveKind::Box, {{1, 2, 3}, 0.5f, 1.0f}, {1, 2, 3}},
      {PrimitiveKind::Sphere, {{1, 1, 1}, 0.75f, 1.0f}, {1.5f, 1.5f, 1.5f}},
      {PrimitiveKind::Capsule, {{1, 1, 1}, 0.25f, 2.0f}, {0.5f, 2.0f, 0.5f}},
      {PrimitiveKind::Capsule, {{1, 1, 1}, 0.5f, 0.2f}, {1.0f, 1.0f, 1.0f}},  // never shorter than round
      {PrimitiveKind::Cylinder, {{1, 1, 1}, 0.3f, 4.0f}, {0.6f, 4.0f, 0.6f}},
      {PrimitiveKind::Cone, {{1, 1, 1}, 1.0f, 2.0f}, {2.0f, 2.0f, 2.0f}},
      {PrimitiveKind::Plane, {{10, 1, 4}, 0.5f, 1.0f}, {10.0f, 0.0f, 4.0f}},
  };
  for (const Case& c : cases)
    for (int detail = 0; detail < kPrimitiveDetails; ++detail) {
    SCOPED_TRACE(std::string(primitive_name(c.kind)) + " at detail " + std::to_string(detail));
    const MeshData m = make_primitive(c.kind, c.size, detail);
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(backward_triangles(m), 0);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    const Bounds b = bounds_of(m);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.hi[k] - b.lo[k], c.extent[k], 0.02f * std::max(c.extent[k], 1.0f)) << "axis " << k;
      EXPECT_NEAR(b.hi[k] + b.lo[k], 0.0f, 1e-4f) << "centred on axis " << k;
    }
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
  // Every sphere vertex lies on the sphere, its normal pointing outwards.
  for (const MeshVertex& v : make_primitive(PrimitiveKind::Sphere, {{1, 1, 1}, 2.0f, 1.0f}).vertices) {
    EXPECT_NEAR(glm::length(v.position), 2.0f, 1e-4f);
    EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
  }
}

// Every size of a kind draws one unit mesh scaled into place, and the
// scaled unit mesh is the primitive made at that size.
TEST(render_mesh, PrimitivesOfEverySizeShareOneUnitMesh) {
  struct Case {
    PrimitiveKind kind;
    PrimitiveSize a, b;
  };
  const Case cases[] = {
      {PrimitiveKind::Box, {{1, 2, 3}, 0.1f, 7.0f}, {{0.2f, 5, 9}, 0.9f, 1.0f}},
      {PrimitiveKind::Plane, {{400, 1, 400}, 0.5f, 1.0f}, {{2, 1, 3}, 0.5f, 1.0f}},
      {PrimitiveKind::Sphere, {{1, 1, 1}, 0.3f, 1.0f}, {{1, 1, 1}, 2.5f, 9.0f}},
      {PrimitiveKind::Cylinder, {{1, 1, 1}, 0.3f, 4.37f}, {{1, 1, 1}, 1.2f, 0.5f}},
      {PrimitiveKind::Cone, {{1, 1, 1}, 2.27f, 6.55f}, {{1, 1, 1}, 0.5f, 1.0f}},
      {PrimitiveKind::Capsule, {{1, 1, 1}, 0.5f, 3.0f}, {{1, 1, 1}, 1.0f, 6.0f}},  // one ratio
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(primitive_name(c.kind));
    const PrimitiveMeshes a = shared_primitive(c.kind, c.a), b = shared_primitive(c.kind, c.b);
    ASSERT_TRUE(a.levels && b.levels);
    ASSERT_EQ(a.levels->size(), b.levels->size());
    for (size_t l = 0; l < a.levels->size(); ++l) {
      EXPECT_EQ((*a.levels)[l].mesh, (*b.levels)[l].mesh) << "level " << l;
      // Scaled, the shared mesh is the one made at that size, vertex by vertex.
      const MeshData made = make_primitive(c.kind, c.a, int(l));
      const MeshData& unit = *(*a.levels)[l].mesh;
      ASSERT_EQ(unit.vertices.size(), made.vertices.size());
      EXPECT_EQ(unit.indices, made.indices);
      for (size_t v = 0; v < made.vertices.size(); ++v)
        ASSERT_LT(glm::distance(unit.vertices[v].position * a.scale, made.vertices[v].position), 1e-4f) << v;
    }
  }
  // A capsule of another ratio keeps its ends round with a mesh of its own.
  EXPECT_NE(shared_primitive(PrimitiveKind::Capsule, {{1, 1, 1}, 0.5f, 3.0f}).levels->front().mesh,
            shared_primitive(PrimitiveKind::Capsule, {{1, 1, 1}, 0.5f, 1.5f}).levels->front().mesh);
  // No scale makes a flat box from a unit one: it is made at its size.
  const PrimitiveMeshes flat = shared_primitive(PrimitiveKind::Box, {{2, 0, 1}, 0.5f, 1.0f});
  EXPECT_EQ(flat.scale, glm::vec3(1.0f));
  EXPECT_NEAR(BoundingSphere::of(*flat.levels->front().mesh).radius, std::sqrt(1.25f), 1e-5f);
}

TEST(render_mesh, RoundPrimitivesGetCoarserAsTheyShrinkOnScreen) {
  const PrimitiveMeshes sphere = shared_primitive(PrimitiveKind::Sphere, {{1, 1, 1}, 1.0f, 1.0f});
  const DetailLevels& levels = *sphere.levels;
  ASSERT_EQ(levels.size(), size_t(kPrimitiveDetails));
  for (size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GT(levels[i].distance, levels[i - 1].distance);
    EXPECT_LT(levels[i].mesh->indices.size(), levels[i - 1].mesh->indices.size());
  }
  // A 1 m sphere keeps its finest outline within about 15 m; one twice as
  // large keeps it twice as far, though both draw the same meshes.
  EXPECT_NEAR(levels[1].distance, 15.6f, 0.5f);
  const PrimitiveMeshes big = shared_primitive(PrimitiveKind::Sphere, {{1, 1, 1}, 2.0f, 1.0f});
  EXPECT_NEAR((*big.levels)[1].distance, 2.0f * levels[1].distance, 0.01f);
  EXPECT_EQ(shared_primitive(PrimitiveKind::Box, {{1, 1, 1}, 1.0f, 1.0f}).levels->size(), 1u)
      << "a box has no coarser form";
}

// The height of the mesh's surface under (x, z), found among its triangles.
float mesh_height(const MeshData& m, float x, float z) {
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::vec3 &a = m.vertices[m.indices[t]].position, &b = m.vertices[m.indices[t + 1]].position,
                    &c = m.vertices[m.indices[t + 2]].position;
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    if (u >= -1e-5f && v >= -1e-5f && u + v <= 1.0f + 1e-5f) return u * a.y + v * b.y + (1.0f - u - v) * c.y;
  }
  return NAN;
}

TEST(render_mesh, TerrainErrorsAreReported) {
  MeshData m;
  EXPECT_NE(make_terrain(1, {0.0f}, {10, 10}, 1, m), "");
  EXPECT_NE(make_terrain(3, {0, 0, 0}, {10, 10}, 1, m).find("needs 9 heights"), std::string::npos);
  EXPECT_NE(make_terrain(2, {0, 0, 0, 0}, {0, 10}, 1, m), "");
  EXPECT_NE(make_terrain(2, {0, NAN, 0, 0}, {10, 10}, 1, m), "");
  EXPECT_TRUE(m.vertices.empty());
}

TEST(render_mesh, TerrainIsTheSurfaceItsColliderReads) {
  // A grid whose cells are warped so that the diagonal split shows.
  const int res = 5;
  const glm::vec2 size(40.0f, 20.0f);
  const float max_height = 6.0f;
  std::vector<float> h;
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) h.push_back(float((x * 7 + z * 3) % 5) / 4.0f);
  MeshData mesh;
  ASSERT_EQ(make_terrain(res, h, size, max_height, mesh), "");
  EXPECT_EQ(backward_triangles(mesh), 0);

  Engine engine;
  engine.events().set_echo(false);
  engine.open_empty_scene();
  auto& collider = engine.create_object("Ground").add<CollisionTerrain>();
  collider.set_heights(res, h);
  collider.set_size(size);
  collider.set_max_height(max_height);
  for (float fx : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
    for (float fz : {0.15f, 0.45f, 0.8f})
      for (int cell = 0; cell < res - 1; ++cell) {
        const float x = (float(cell) + fx) * size.x / float(res - 1);
        const float z = (float(cell) + fz) * size.y / float(res - 1);
        EXPECT_NEAR(mesh_height(mesh, x, z), collider.local_height_at(x, z), 1e-4f) << x << ", " << z;
      }
}

// The ground comes in blocks the renderer culls one by one: together they
// must hold every triangle once, in order, each inside its block's sphere.
TEST(render_mesh, TerrainClustersCoverEveryTriangleInsideTheirSpheres) {
  for (int res : {2, 9, 10, 65}) {
    const auto h = sample_heights(res, {30.0f, 50.0f}, 5.0f, [](float x, float z) { return std::sin(x) + z * 0.05f; });
    MeshData m;
    ASSERT_EQ(make_terrain(res, h, {30.0f, 50.0f}, 5.0f, m), "");
    ASSERT_FALSE(m.clusters.empty()) << res;
    uint32_t next = 0;
    for (const MeshCluster& c : m.clusters) {
      EXPECT_EQ(c.first_index, next) << res;
      EXPECT_EQ(c.index_count % 3, 0u) << res;
      for (uint32_t i = c.first_index; i < c.first_index + c.index_count; ++i)
        EXPECT_LE(glm::distance(m.vertices[m.indices[i]].position, c.centre), c.radius + 1e-4f) << res;
      next += c.index_count;
    }
    EXPECT_EQ(next, m.indices.size()) << res;
    const size_t blocks = size_t((res - 1 + 7) / 8);
    EXPECT_EQ(m.clusters.size(), blocks * blocks) << res;
  }
}

TEST(render_mesh, HeightFunctionsSampleTheGridLayout) {
  const auto h = sample_heights(3, {10.0f, 20.0f}, 4.0f, [](float x, float z) { return x + z * 0.1f; });
  ASSERT_EQ(h.size(), 9u);
  EXPECT_FLOAT_EQ(h[1] * 4.0f, 5.0f);        // x = 5, z = 0
  EXPECT_FLOAT_EQ(h[3] * 4.0f, 1.0f);        // x = 0, z = 10: rows run along +Z
  EXPECT_FLOAT_EQ(h[8] * 4.0f, 10.0f + 2.0f);
}

TEST(render_mesh, SkinnedPiecesFollowTheirBones) {
  Engine engine;
  engine.events().set_echo(false);
  engine.open_empty_scene();
  Object& animal = engine.create_object("Animal");
  animal.transform().set_position({5, 0, 0});
  Object& body = engine.create_object("Body", &animal);
  Object& head = engine.create_object("Head", &animal);
  head.transform().set_local_position({0, 1, 1});
  auto& visual = animal.add<MeshVisual>();
  SkinPiece torso;
  torso.size.size = {1, 1, 2};
  SkinPiece skull;
  skull.bone = 1;
  skull.size.size = {0.4f, 0.4f, 0.4f};
  skull.position = {0, 0, 0.2f};
  visual.set_skinned({body.ref(), head.ref()}, {torso, skull});
  auto mesh = visual.mesh();
  ASSERT_TRUE(mesh);
  ASSERT_TRUE(mesh->skinned);
  EXPECT_EQ(mesh->bone_count, 2);
  EXPECT_EQ(backward_triangles(*mesh), 0);
  // At rest the head piece sits at the head, in the animal's space.
  glm::vec3 head_centre(0.0f);
  int n = 0;
  for (const MeshVertex& v : mesh->vertices)
    if (v.bone == 1.0f) {
      head_centre += v.position;
      ++n;
    }
  ASSERT_GT(n, 0);
  head_centre /= float(n);
  EXPECT_NEAR(glm::distance(head_centre, glm::vec3(0, 1, 1.2f)), 0.0f, 1e-4f);

  std::vector<glm::mat4> bones;
  visual.bone_matrices(bones);
  ASSERT_EQ(bones.size(), 2u);
  EXPECT_EQ(bones[1], glm::mat4(1.0f)) << "no move at rest";
  // The head turns and lifts; the torso stays.
  head.transform().set_local_position({0, 2, 1});
  head.transform().set_local_euler({0, 90, 0});
  animal.transform().set_position({-3, 0, 0});  // moving the whole animal moves no bone within it
  visual.bone_matrices(bones);
  EXPECT_EQ(bones[0], glm::mat4(1.0f));
  const glm::vec3 moved = glm::vec3(bones[1] * glm::vec4(head_centre, 1.0f));
  EXPECT_NEAR(glm::distance(moved, glm::vec3(0.2f, 2.0f, 1.0f)), 0.0f, 1e-4f);

  // The posed sphere holds every vertex where the vertex shader puts it,
  // pose after pose, and stays near the size of the mesh.
  struct Pose {
    glm::vec3 head_at, head_turn, animal_at, animal_scale;
  };
  const Pose poses[] = {
      {{0, 1, 1}, {0, 0, 0}, {5, 0, 0}, {1, 1, 1}},     // at rest
      {{0, 2, 1}, {0, 90, 0}, {-3, 0, 0}, {1, 1, 1}},   // head lifted and turned
      {{0, 0, 9}, {45, 0, 30}, {0, 0, -6}, {1, 1, 1}},  // a bone far from its place
      {{1, -1, 2}, {0, 0, 0}, {2, 1, 0}, {2, 2, 2}},    // a scaled animal
  };
  for (const Pose& pose : poses) {
    head.transform().set_local_position(pose.head_at);
    head.transform().set_local_euler(pose.head_turn);
    animal.transform().set_position(pose.animal_at);
    animal.transform().set_local_scale(pose.animal_scale);
    visual.bone_matrices(bones);
    glm::mat4 draw;
    BoundingSphere ignored;
    visual.draw_placement(visual.model_matrix(), draw, ignored);
    const BoundingSphere posed = visual.posed_bounds(draw, bones);
    float farthest = 0.0f;
    for (const MeshVertex& v : mesh->vertices) {
      const glm::vec3 world(draw * bones[size_t(v.bone)] * glm::vec4(v.position, 1.0f));
      farthest = std::max(farthest, glm::distance(world, posed.centre));
    }
    EXPECT_LE(farthest, posed.radius * 1.0001f) << "head at " << pose.head_at.z;
    // Two pieces' spheres joined: no bigger than both side by side.
    EXPECT_LT(posed.radius, farthest + 2.0f * pose.animal_scale.x) << "head at " << pose.head_at.z;
  }
}

}  // namespace
}  // namespace hs
