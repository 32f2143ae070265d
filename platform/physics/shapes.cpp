// Bullet shapes for each collider kind, with the object's world scale baked
// in, and where each shape's origin sits in the world.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/object.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/collision_capsule.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/collision_sphere.h"
#include "platform/physics/collision_terrain.h"

namespace hs {

namespace {

// Builds a Bullet shape from a collider's authored fields and its object's world scale, and works
// out where that shape sits in the world. build_shape picks a builder by shape kind; the resulting
// ShapeBuild owns the shape together with the arrays it reads from. world_pose composes the
// object's placement, and shape_pose combines it with the collider's center and the build's local
// offset. Scale is baked into the shape, so a changed scale needs a new build, while a changed
// position or rotation needs only a new pose. kMinExtent keeps boxes, spheres and capsules from
// collapsing to zero size.
constexpr float kMinExtent = 1e-4f;
constexpr float kPi = std::numbers::pi_v<float>;

float max_abs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

ShapeBuild box_shape(const CollisionBox& c, const glm::vec3& scale) {
  ShapeBuild out;
  // The absolute value lets mirrored scales through. A size of (2, 1, 0.1) at scale 1 gives half
  // extents (1, 0.5, 0.05), a margin of 0.0125 and a volume of 0.2.
  const glm::vec3 half = glm::max(glm::abs(c.size() * scale) * 0.5f, glm::vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(to_bt(half));
  // The margin lies inside a box's extents; keep it small beside thin boxes.
  box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
  out.shape = std::move(box);
  out.volume = 8.0f * half.x * half.y * half.z;
  return out;
}

ShapeBuild capsule_shape(float radius, float height, float radius_scale, float height_scale) {
  ShapeBuild out;
  const float r = std::max(std::fabs(radius) * radius_scale, kMinExtent);
  // height counts the round caps, whereas btCapsuleShape wants only the distance between the cap
  // centres: radius 0.5 and height 2 pass 1. A height below the diameter is raised to it, which
  // leaves a sphere.
  const float h = std::max(std::fabs(height) * height_scale, 2.0f * r);
  out.shape = std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
  out.volume = kPi * r * r * (h - 2.0f * r) + 4.0f / 3.0f * kPi * r * r * r;
  return out;
}

ShapeBuild mesh_shape(const CollisionMesh& c, const glm::vec3& scale, std::string& error) {
  ShapeBuild out;
  error = c.mesh_error();
  // A mesh without indices returns no shape and no error text, so callers must test the shape and
  // not only the error.
  if (!error.empty() || c.indices().empty()) return out;
  out.mesh_vertices.reserve(c.vertices().size() * 3);
  for (const glm::vec3& v : c.vertices())
    for (int k = 0; k < 3; ++k) out.mesh_vertices.push_back(v[k] * scale[k]);
  out.mesh_indices.assign(c.indices().begin(), c.indices().end());
  // Bullet keeps these pointers and does not copy the data, so both vectors must stay unresized
  // while the shape lives. Moving the ShapeBuild is fine, since moved vectors keep their buffers.
  out.mesh_arrays = std::make_unique<btTriangleIndexVertexArray>(
      int(out.mesh_indices.size() / 3), out.mesh_indices.data(), int(3 * sizeof(int)), int(c.vertices().size()),
      out.mesh_vertices.data(), int(3 * sizeof(btScalar)));
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh_arrays.get(), true);
  return out;
}

ShapeBuild terrain_shape(const CollisionTerrain& c, const glm::vec3& scale, std::string& error) {
  ShapeBuild out;
  error = c.grid_error();
  if (!error.empty() || c.resolution() < 2) return out;
  const int n = c.resolution();
  out.heights.resize(c.heights().size());
  for (size_t i = 0; i < out.heights.size(); ++i) out.heights[i] = c.heights()[i] * c.max_height();
  const auto [lo, hi] = std::minmax_element(out.heights.begin(), out.heights.end());
  const float min_h = *lo, max_h = *hi;
  // The shape reads out.heights in place, so that vector has to live as long as the shape does.
  // max_height is already multiplied in; the object's scale comes through setLocalScaling.
  auto field = std::make_unique<btHeightfieldTerrainShape>(n, n, out.heights.data(), min_h, max_h, 1, false);
  const float cells = float(n - 1);
  // Bullet spaces samples one unit apart, and n samples span n - 1 cells: a size of 100 with
  // resolution 5 gives cells 25 wide.
  field->setLocalScaling(
      btVector3(c.size().x / cells * std::fabs(scale.x), std::fabs(scale.y), c.size().y / cells * std::fabs(scale.z)));
  field->buildAccelerator();
  out.shape = std::move(field);
  // Bullet centres a heightfield on its box; our origin is the grid corner.
  out.local_offset = glm::vec3(c.size().x * 0.5f, (min_h + max_h) * 0.5f, c.size().y * 0.5f);
  return out;
}

}  // namespace

ShapeBuild build_shape(const CollisionShape& collider, const glm::vec3& scale, std::string& error) {
  error.clear();
  switch (collider.shape_kind()) {
    case ShapeKind::kBox:
      return box_shape(static_cast<const CollisionBox&>(collider), scale);
    case ShapeKind::kSphere: {
      const auto& s = static_cast<const CollisionSphere&>(collider);
      ShapeBuild out;
      // A sphere cannot stretch, so the largest axis scale counts: radius 0.5 at scale (1, 2, 3)
      // becomes 1.5.
      const float r =
          std::max(std::fabs(s.radius()) * std::max(max_abs(scale.x, scale.y), std::fabs(scale.z)), kMinExtent);
      out.shape = std::make_unique<btSphereShape>(r);
      out.volume = 4.0f / 3.0f * kPi * r * r * r;
      return out;
    }
    case ShapeKind::kCapsule: {
      const auto& c = static_cast<const CollisionCapsule&>(collider);
      return capsule_shape(c.radius(), c.height(), max_abs(scale.x, scale.z), std::fabs(scale.y));
    }
    case ShapeKind::kCharacter: {
      const auto& c = static_cast<const CharacterMover&>(collider);
      return capsule_shape(c.radius(), c.height(), max_abs(scale.x, scale.z), std::fabs(scale.y));
    }
    case ShapeKind::kMesh:
      return mesh_shape(static_cast<const CollisionMesh&>(collider), scale, error);
    case ShapeKind::kTerrain:
      return terrain_shape(static_cast<const CollisionTerrain&>(collider), scale, error);
  }
  return {};
}

Pose world_pose(const Object& object) {
  const Transform& t = object.transform();
  if (!object.parent()) return {t.local_position(), t.local_rotation(), t.local_scale()};
  Pose p = world_pose(*object.parent());
  // Position comes first because it needs the parent's rotation and scale before the next lines
  // fold in the child's. A child at (1, 0, 0) under an unrotated parent at (10, 0, 0) with scale 2
  // lands at (12, 0, 0).
  p.position += p.rotation * (p.scale * t.local_position());
  p.rotation = p.rotation * t.local_rotation();
  p.scale *= t.local_scale();
  return p;
}

void shape_pose(const CollisionShape& collider, const ShapeBuild& build, const Pose& pose, glm::vec3& position,
                glm::quat& rotation) {
  position = pose.position + pose.rotation * (pose.scale * (collider.center() + build.local_offset));
  // A character's capsule stays upright however its object is turned, though the object's rotation
  // still swings the center offset above.
  rotation = collider.shape_kind() == ShapeKind::kCharacter ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : pose.rotation;
}

// Walks the parent chain on each call; a caller that already holds the object's pose can use the
// other overload and skip that.
void shape_pose(const CollisionShape& collider, const ShapeBuild& build, glm::vec3& position, glm::quat& rotation) {
  shape_pose(collider, build, world_pose(collider.object()), position, rotation);
}

}  // namespace hs
