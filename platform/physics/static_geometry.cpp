// Static geometry export for the navigation mesh builder: the scene's fixed
// solid colliders as one world-space triangle list.
#include "platform/physics/static_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/collision_capsule.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/collision_terrain.h"

namespace hs {

namespace {

// Walks the objects of a scene, filters their colliders and appends each one kept to a single
// world-space TriangleSoup. collect() does the filtering and picks a helper by shape kind. Boxes
// and round shapes go through SoupBuilder, which turns each triangle to face out; meshes and
// terrains write to the soup directly and keep the winding of their own index order. Helpers
// append vertices and index them from the soup's size at that moment, so shapes can follow each
// other in any order.
constexpr int kRings = 8;      // latitude bands of a sphere (and of a capsule's two caps together)
constexpr int kSegments = 12;  // around the axis

class SoupBuilder {
 public:
  explicit SoupBuilder(TriangleSoup& soup) : soup_(soup) {}
  uint32_t vertex(const glm::vec3& v) {
    soup_.vertices.push_back(v);
    return uint32_t(soup_.vertices.size() - 1);
  }
  void triangle(uint32_t a, uint32_t b, uint32_t c) { soup_.indices.insert(soup_.indices.end(), {a, b, c}); }
  // A triangle of a convex solid, turned to face away from a point inside it.
  void outward(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& inside) {
    // These references stay valid because triangle() grows only the index list, not the vertices.
    const glm::vec3 &pa = soup_.vertices[a], &pb = soup_.vertices[b], &pc = soup_.vertices[c];
    const glm::vec3 n = glm::cross(pb - pa, pc - pa);
    // n is twice the triangle's area long, and the test compares its square, so areas below 5e-7
    // are dropped.
    if (glm::dot(n, n) < 1e-12f) return;  // degenerate (a pole)
    // Judged on final positions, so a mirroring scale that flips the corner order still gives
    // outward faces.
    if (glm::dot(n, (pa + pb + pc) / 3.0f - inside) >= 0.0f)
      triangle(a, b, c);
    else
      triangle(a, c, b);
  }

 private:
  TriangleSoup& soup_;
};

void add_box(const CollisionBox& c, SoupBuilder& out) {
  const glm::mat4 m = c.object().transform().local_to_world();
  // A negative size gives the same box as the positive one.
  const glm::vec3 half = glm::abs(c.size()) * 0.5f;
  uint32_t corner[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the side on x, y and z: i = 5 (binary 101) is +x, -y, +z.
    const glm::vec3 local =
        c.center() + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    corner[i] = out.vertex(glm::vec3(m * glm::vec4(local, 1.0f)));
  }
  const glm::vec3 inside = glm::vec3(m * glm::vec4(c.center(), 1.0f));
  // Each face: four corners by bit pattern, two triangles.
  static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    // The corners run around the face, so both triangles share the diagonal f[0]-f[2]. The first
    // face, 0 2 6 4, has bit 0 clear throughout: it is the -x side, split into 0 2 6 and 0 6 4.
    out.outward(corner[f[0]], corner[f[1]], corner[f[2]], inside);
    out.outward(corner[f[0]], corner[f[2]], corner[f[3]], inside);
  }
}

// A sphere (half_length 0) or capsule around `center` along `axis`, as
// rings of vertices from the top pole to the bottom one.
void add_round(const glm::vec3& center, const glm::quat& rotation, float radius, float half_length, SoupBuilder& out) {
  // kRings must stay even so that a ring falls exactly on the equator, where a capsule is parted.
  const int half_rings = kRings / 2;
  std::vector<std::vector<uint32_t>> rings;
  for (int i = 0; i <= kRings; ++i) {
    const float theta = std::numbers::pi_v<float> * float(i) / float(kRings);
    // The caps part at the equator; a capsule repeats that ring, shifted.
    const int copies = (i == half_rings && half_length > 0.0f) ? 2 : 1;
    // A sphere ends up with 9 rings and a capsule with 10; the two equator rings bound its
    // straight side.
    for (int k = 0; k < copies; ++k) {
      const float shift = (i < half_rings || (i == half_rings && k == 0)) ? half_length : -half_length;
      std::vector<uint32_t> ring;
      // A pole is one shared vertex, so a sphere has 2 + 7 * 12 = 86 vertices.
      const int count = (i == 0 || i == kRings) ? 1 : kSegments;
      for (int j = 0; j < count; ++j) {
        const float phi = 2.0f * std::numbers::pi_v<float> * float(j) / float(kSegments);
        const glm::vec3 local(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta) + shift,
                              radius * std::sin(theta) * std::sin(phi));
        ring.push_back(out.vertex(center + rotation * local));
      }
      rings.push_back(std::move(ring));
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    const auto &top = rings[r], &bottom = rings[r + 1];
    for (int j = 0; j < kSegments; ++j) {
      // The last segment joins back to the first: j = 11 gives n = 0.
      const int n = (j + 1) % kSegments;
      // A pole ring has only index 0, which then serves every segment.
      const uint32_t a = top[top.size() == 1 ? 0 : size_t(j)], d = top[top.size() == 1 ? 0 : size_t(n)];
      const uint32_t b = bottom[bottom.size() == 1 ? 0 : size_t(j)], c = bottom[bottom.size() == 1 ? 0 : size_t(n)];
      // Next to the top pole a equals d and the second triangle vanishes; next to the bottom pole
      // b equals c and the first one does. outward() drops these, leaving one triangle per segment
      // there and two elsewhere.
      out.outward(a, b, c, center);
      out.outward(a, c, d, center);
    }
  }
}

void add_mesh(const CollisionMesh& c, TriangleSoup& soup) {
  if (!c.mesh_error().empty() || c.indices().empty()) return;
  const glm::mat4 m = c.object().transform().local_to_world();
  // Taken before the vertices are appended: with 86 already in the soup, mesh index 2 becomes 88.
  const uint32_t base = uint32_t(soup.vertices.size());
  // The centre offset is in local space, so it must be added before the matrix scales and rotates
  // it.
  for (const glm::vec3& v : c.vertices()) soup.vertices.push_back(glm::vec3(m * glm::vec4(v + c.center(), 1.0f)));
  for (uint32_t i : c.indices()) soup.indices.push_back(base + i);
}

void add_terrain(const CollisionTerrain& c, TriangleSoup& soup) {
  // Fewer than two samples a side make no cell, and n - 1 below would divide by zero.
  if (!c.grid_error().empty() || c.resolution() < 2) return;
  const glm::mat4 m = c.object().transform().local_to_world();
  const int n = c.resolution();
  // size().y is the extent along z. n samples span n - 1 cells: 101 samples over 100 units are 1
  // unit apart.
  const float dx = c.size().x / float(n - 1), dz = c.size().y / float(n - 1);
  const uint32_t base = uint32_t(soup.vertices.size());
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // Sample (0, 0) sits at center() and the grid runs toward +x and +z, so center() is a corner
      // here, not the middle.
      const glm::vec3 local = c.center() + glm::vec3(float(x) * dx, c.sample(x, z), float(z) * dz);
      soup.vertices.push_back(glm::vec3(m * glm::vec4(local, 1.0f)));
    }
  // Matches the loops above, x fastest: with n = 5, at(1, 2) is base + 11.
  auto at = [&](int x, int z) { return base + uint32_t(z * n + x); };
  // The same split as the collision surface: diagonal (x+1, z)-(x, z+1).
  for (int z = 0; z + 1 < n; ++z)
    for (int x = 0; x + 1 < n; ++x) {
      // The edges run along +z and then +x, whose cross product points up.
      soup.indices.insert(soup.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
      soup.indices.insert(soup.indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
    }
}

// Whether a component counts: switched on in a live scene, or, in a staged
// one, bound to be once the scene is.
bool counts(const Component& c, bool staged) {
  if (!staged) return c.active();
  if (!c.enabled()) return false;
  for (const Object* o = &c.object(); o; o = o->parent())
    if (!o->shown_self()) return false;
  return true;
}

// Whether the collider rides on a simulated body (and so is not static).
bool on_dynamic_body(const CollisionShape& c, bool staged) {
  // Searches from the collider's own object upward. The first body that counts decides, so a
  // kinematic one makes the collider static even below a dynamic parent; bodies switched off are
  // passed over.
  for (const Object* o = &c.object(); o; o = o->parent())
    for (const PhysicsBody* rb : o->get_all<PhysicsBody>())
      if (counts(*rb, staged)) return !rb->is_kinematic();
  return false;
}

}  // namespace

namespace {

TriangleSoup collect(const Scene& scene, bool staged, const std::function<bool(const CollisionShape&)>& keep) {
  TriangleSoup soup;
  // Shares the soup that the mesh and terrain helpers write to directly.
  SoupBuilder out(soup);
  scene.for_each_object([&](Object& o) {
    for (const auto& comp : o.components()) {
      const auto* c = dynamic_cast<const CollisionShape*>(comp.get());
      // `keep` comes last, so the callback sees only colliders that passed all the other tests.
      if (!c || !counts(*c, staged) || c->is_trigger() || c->shape_kind() == ShapeKind::kCharacter ||
          on_dynamic_body(*c, staged) || (keep && !keep(*c)))
        continue;
      const Transform& t = o.transform();
      const glm::vec3 s = glm::abs(t.lossy_scale());
      switch (c->shape_kind()) {
        case ShapeKind::kBox:
          add_box(static_cast<const CollisionBox&>(*c), out);
          break;
        case ShapeKind::kSphere: {
          const auto& sc = static_cast<const CollisionSphere&>(*c);
          // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
          // scale (1, 2, 3) becomes 1.5.
          add_round(t.transform_point(sc.center()), t.rotation(), std::fabs(sc.radius()) * std::max({s.x, s.y, s.z}),
                    0.0f, out);
          break;
        }
        case ShapeKind::kCapsule: {
          const auto& cc = static_cast<const CollisionCapsule&>(*c);
          const float r = std::fabs(cc.radius()) * std::max(s.x, s.z);
          // The height includes both caps and is held to at least 2r, so the half length passed on
          // is never negative. With r = 0.5, height 2 gives 0.5, and height 0.4 is raised to 1 and
          // gives 0, a plain sphere.
          const float h = std::max(std::fabs(cc.height()) * s.y, 2.0f * r);
          add_round(t.transform_point(cc.center()), t.rotation(), r, h * 0.5f - r, out);
          break;
        }
        case ShapeKind::kMesh:
          add_mesh(static_cast<const CollisionMesh&>(*c), soup);
          break;
        case ShapeKind::kTerrain:
          add_terrain(static_cast<const CollisionTerrain&>(*c), soup);
          break;
        // Already dropped by the filter above.
        case ShapeKind::kCharacter:
          break;
      }
    }
  });
  return soup;
}

}  // namespace

TriangleSoup collect_static_geometry(Engine& engine, const std::function<bool(const CollisionShape&)>& keep) {
  return collect(engine.active_scene(), false, keep);
}

TriangleSoup collect_staged_geometry(const Scene& staged, const std::function<bool(const CollisionShape&)>& keep) {
  return collect(staged, true, keep);
}

}  // namespace hs
