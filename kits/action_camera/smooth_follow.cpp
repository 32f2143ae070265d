/*
 * Places its object behind a target, or near a fixed point once hold_on has been called. Both
 * on_after_frame and snap go through place, which eases toward the wanted spot, pulls the result
 * in front of obstacles and turns the object to look. A held point takes precedence, and the
 * target is then not read.
 */
#include "kits/action_camera/smooth_follow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace hs {

void SmoothFollow::describe(ClassBuilder<SmoothFollow>& c) {
  c.field("target", &SmoothFollow::target);
  c.field("distance", &SmoothFollow::distance);
  c.field("height", &SmoothFollow::height);
  c.field("damping", &SmoothFollow::damping);
  c.field("clearance", &SmoothFollow::clearance);
  c.field("look_at_target", &SmoothFollow::look_at_target);
  c.field("hold_distance", &SmoothFollow::hold_distance);
  c.field("hold_side", &SmoothFollow::hold_side);
  c.operation("snap", &SmoothFollow::snap);
}

glm::vec3 SmoothFollow::wanted_position(const Object& t) const {
  const Transform& tt = t.transform();
  return tt.position() - tt.forward() * distance + glm::vec3(0.0f, height, 0.0f);
}

void SmoothFollow::snap() { place(1.0f); }

void SmoothFollow::hold_on(const glm::vec3& point, const glm::vec3& along) {
  holding_ = true;
  hold_point_ = point;
  const float n = glm::length(along);
  // A direction too short to normalize falls back to the z axis.
  hold_along_ = n > 1e-6f ? along / n : glm::vec3(0.0f, 0.0f, 1.0f);
}

void SmoothFollow::on_after_frame() {
  const double dt = engine().clock().game_delta();
  // The exponential makes easing toward a still spot independent of frame rate: with damping 5,
  // one 0.2 s frame covers 63 percent, and so do two of 0.1 s at 39 percent of what remains. With
  // positive damping, zero game time gives a share of 0.
  const float share = damping <= 0.0f ? 1.0f : static_cast<float>(1.0 - std::exp(-damping * dt));
  place(share);
}

void SmoothFollow::place(float share) {
  Transform& self = transform();
  if (holding_) {
    const glm::vec3 flat_right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), hold_along_);
    // The cross product vanishes when the held direction is vertical, so the x axis stands in for
    // the side.
    const glm::vec3 right = glm::length(flat_right) > 1e-4f ? glm::normalize(flat_right) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 wanted =
        hold_point_ - hold_along_ * hold_distance + right * hold_side + glm::vec3(0.0f, height, 0.0f);
    // Cast from just off the point, so what the point lies on does not
    // count as standing in the way.
    const glm::vec3 eased = glm::mix(self.position(), wanted, share);
    const glm::vec3 span = eased - hold_point_;
    // The 0.1 threshold keeps the 0.05 offset short of the eased spot and keeps normalize away
    // from a zero vector.
    const glm::vec3 from = glm::length(span) > 0.1f ? hold_point_ + glm::normalize(span) * 0.05f : hold_point_;
    self.set_position(clear_of_colliders(nullptr, from, eased));
    if (glm::length(hold_point_ - self.position()) > 1e-4f) self.look_at(hold_point_);
    return;
  }
  const Object* t = target.get();
  if (!t) return;
  const glm::vec3 from = t->transform().position();
  const glm::vec3 eased = glm::mix(self.position(), wanted_position(*t), share);
  self.set_position(clear_of_colliders(t, from, eased));
  if (look_at_target && glm::length(from - self.position()) > 1e-4f) self.look_at(from);
}

glm::vec3 SmoothFollow::clear_of_colliders(const Object* t, const glm::vec3& from, const glm::vec3& to) const {
  const PhysicsWorld* world = engine().service<PhysicsWorld>();
  const glm::vec3 span = to - from;
  const float length = glm::length(span);
  if (!world || length < 1e-5f) return to;
  const glm::vec3 dir = span / length;
  // Looked for a clearance beyond the spot, so a camera that would stand
  // just in front of a wall keeps its distance from it too.
  float nearest = length + clearance;
  for (const RayHit& hit : world->raycast_all(from, dir, length + clearance)) {
    const Object* o = hit.object;
    // Colliders of the followed target and of this object must not count, or the object would be
    // pushed in by what it follows or carries. While holding, the target passed is null.
    if (!o || (t && (o == t || o->is_below(*t))) || o == &object() || o->is_below(object())) continue;
    nearest = std::min(nearest, hit.distance);
  }
  // With length 5 and clearance 0.5, a wall at 5.2 gives 4.7, while no hit gives 5.5 less 0.5, the
  // full 5. A hit closer than the clearance gives the starting point.
  return from + dir * std::max(0.0f, std::min(length, nearest - clearance));
}

}  // namespace hs
