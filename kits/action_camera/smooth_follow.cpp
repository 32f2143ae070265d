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
  c.operation("snap", &SmoothFollow::snap);
}

glm::vec3 SmoothFollow::wanted_position(const Object& t) const {
  const Transform& tt = t.transform();
  return tt.position() - tt.forward() * distance + glm::vec3(0.0f, height, 0.0f);
}

void SmoothFollow::snap() { place(1.0f); }

void SmoothFollow::on_after_frame() {
  const double dt = engine().clock().game_delta();
  const float share = damping <= 0.0f ? 1.0f : static_cast<float>(1.0 - std::exp(-damping * dt));
  place(share);
}

void SmoothFollow::place(float share) {
  const Object* t = target.get();
  if (!t) return;
  Transform& self = transform();
  const glm::vec3 from = t->transform().position();
  const glm::vec3 eased = glm::mix(self.position(), wanted_position(*t), share);
  self.set_position(clear_of_colliders(*t, from, eased));
  if (look_at_target && glm::length(from - self.position()) > 1e-4f) self.look_at(from);
}

glm::vec3 SmoothFollow::clear_of_colliders(const Object& t, const glm::vec3& from, const glm::vec3& to) const {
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
    if (!o || o == &t || o->is_below(t) || o == &object() || o->is_below(object())) continue;
    nearest = std::min(nearest, hit.distance);
  }
  return from + dir * std::max(0.0f, std::min(length, nearest - clearance));
}

}  // namespace hs
