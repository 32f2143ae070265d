// CollisionShape: shared fields, bounds and world membership of every shape.
#include "platform/physics/collision_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/physics_body.h"

namespace hs {

// Gives shapes their shared trigger flag and center, and links them to the physics world.
// Switching on attaches the shape, switching off detaches it, and a changed field rebuilds it. The
// world service is looked up on each call, and without one these steps do nothing. World bounds
// are computed from local_box and the transform, so they need no physics world.
void CollisionShape::describe(ClassBuilder<CollisionShape>& c) {
  c.field("is_trigger", &CollisionShape::is_trigger_);
  c.field("center", &CollisionShape::center_);
}

void CollisionShape::set_trigger(bool trigger) {
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  shape_changed();
}

void CollisionShape::set_center(const glm::vec3& center) {
  if (center == center_) return;
  center_ = center;
  shape_changed();
}

Aabb CollisionShape::world_box() const {
  const Aabb local = local_box();
  const Transform& t = object().transform();
  if (shape_kind() == ShapeKind::kCharacter) {
    // Controllers stay upright: only position and scale apply.
    const glm::vec3 s = glm::abs(t.lossy_scale());
    const glm::vec3 c = t.transform_point(local.center());
    // A mirrored object has a negative scale, and its absolute value keeps the half extents
    // positive.
    const glm::vec3 half = local.size() * 0.5f * s;
    return {c - half, c + half};
  }
  // Starts inside out, so the first corner sets both min and max.
  Aabb out{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  // Rotation can make any corner the outermost, so all eight are transformed. The bits of i pick
  // the sides: i = 5 takes max x, min y, max z.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                           (i & 4) ? local.max.z : local.min.z);
    const glm::vec3 w = t.transform_point(corner);
    out.min = glm::min(out.min, w);
    out.max = glm::max(out.max, w);
  }
  return out;
}

PhysicsBody* CollisionShape::rigid_body() const {
  if (const PhysicsWorld* w = world()) return w->impl().owner_of(*this);
  return nullptr;
}

bool CollisionShape::in_world() const {
  const PhysicsWorld* w = world();
  return w && w->impl().find(this) != nullptr;
}

void CollisionShape::on_switched_on() {
  if (PhysicsWorld* w = world()) w->impl().attach(*this);
}

void CollisionShape::on_switched_off() {
  if (PhysicsWorld* w = world()) w->impl().detach(*this);
}

void CollisionShape::shape_changed() {
  if (PhysicsWorld* w = world()) w->impl().rebuild(*this);
}

PhysicsWorld* CollisionShape::world() const { return object().engine().service<PhysicsWorld>(); }

}  // namespace hs
