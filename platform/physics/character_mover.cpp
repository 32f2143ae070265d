// CharacterMover: sweep-and-slide movement on Bullet's convex sweeps.
//
// A move runs in three phases: lift by the step offset (when walking on
// the ground), slide sideways along what it meets, then sweep down by the
// lift plus any fall, landing on the ground or snapping to it when walking
// downhill. Surfaces steeper than the slope limit act as walls sideways;
// a lift that ends on such a surface is undone and the move redone flat,
// so steps never become a way up steep slopes.
#include "platform/physics/character_mover.h"
#include "platform/physics/collision_capsule.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world_impl.h"

namespace hs {

namespace {

constexpr int kMaxSlides = 4;
constexpr int kMaxRecoveries = 4;
constexpr float kMinMove = 1e-5f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

struct SweepHit {
  float distance;
  glm::vec3 normal;
  glm::vec3 point;
};

struct MoveResult {
  glm::vec3 position{0.0f};
  uint32_t flags = kTouchedNothing;
  bool grounded = false;
  bool landed_steep = false;
  bool lifted = false;
};

// What the capsule collides with: solids other than itself and its own body.
bool blocks(const Body& self, const btCollisionObject* co) {
  const Body* b = body_of(co);
  if (!b || b == &self || b->trigger || b->driver == self.driver) return false;
  return !(self.rigid_body && b->rigid_body == self.rigid_body);
}

class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCallback(const Body& self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self_(self), dir_((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(self_, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we move away from (or along) do not stop us.
    if (n.dot(dir_) > -1e-3f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }

 private:
  const Body& self_;
  btVector3 dir_;
};

class PenetrationCallback : public btCollisionWorld::ContactResultCallback {
 public:
  explicit PenetrationCallback(const Body& self) : self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(self_, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d >= 0.0f || -d <= depth) return 0;
    // The normal points from body B to body A; push ourselves away from the other.
    const bool self_is_a = w0->getCollisionObject() == self_.object.get();
    push = to_glm(self_is_a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
    depth = -d;
    return 0;
  }
  glm::vec3 push{0.0f};
  float depth = 0.0f;

 private:
  const Body& self_;
};

class GroundRay : public btCollisionWorld::ClosestRayResultCallback {
 public:
  GroundRay(const Body& self, const btVector3& from, const btVector3& to)
      : ClosestRayResultCallback(from, to), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(self_, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

 private:
  const Body& self_;
};

class Mover {
 public:
  Mover(PhysicsWorld::Impl& impl, Body& self, const CharacterMover& cc)
      : impl_(impl), self_(self), shape_(static_cast<const btCapsuleShape*>(self.parts[0].build.shape.get())) {
    skin_ = std::clamp(cc.skin(), 0.001f, shape_->getRadius());
    step_ = std::clamp(cc.step_offset(), 0.0f, 2.0f * (shape_->getHalfHeight() + shape_->getRadius()));
    cos_limit_ = std::cos(glm::radians(std::clamp(cc.slope_limit(), 0.0f, 90.0f))) - 1e-4f;
  }

  std::optional<SweepHit> sweep(const glm::vec3& from, const glm::vec3& dir, float length) const {
    if (length <= kMinMove) return std::nullopt;
    const btVector3 a = to_bt(from), b = to_bt(from + dir * length);
    SweepCallback cb(self_, a, b);
    const btQuaternion up(0, 0, 0, 1);
    impl_.world->convexSweepTest(shape_, btTransform(up, a), btTransform(up, b), cb, 0.0f);
    if (!cb.hasHit()) return std::nullopt;
    return SweepHit{float(cb.m_closestHitFraction) * length, glm::normalize(to_glm(cb.m_hitNormalWorld)),
                    to_glm(cb.m_hitPointWorld)};
  }

  // The ground's own normal under a point: a sweep that meets an edge
  // reports the edge's rounding, which must not count as a steep slope.
  std::optional<glm::vec3> ground_normal(const glm::vec3& point) const {
    const btVector3 from = to_bt(point + kUp * 0.05f), to = to_bt(point - kUp * 0.05f);
    GroundRay cb(self_, from, to);
    impl_.world->rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return glm::normalize(to_glm(cb.m_hitNormalWorld));
  }

  // Pushes the capsule out of anything it was left inside (a body that
  // moved into it, a spawn point inside a wall).
  glm::vec3 recover(glm::vec3 pos) const {
    for (int i = 0; i < kMaxRecoveries; ++i) {
      self_.object->setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), to_bt(pos)));
      PenetrationCallback cb(self_);
      impl_.world->contactTest(self_.object.get(), cb);
      if (cb.depth <= 1e-4f) break;
      pos += cb.push * (cb.depth + 1e-3f);
    }
    return pos;
  }

  uint32_t classify(const glm::vec3& center, const glm::vec3& point) const {
    const float half = shape_->getHalfHeight();
    if (point.y <= center.y - half) return kTouchedGround;
    if (point.y >= center.y + half) return kTouchedCeiling;
    return kTouchedSides;
  }

  glm::vec3 slide(glm::vec3 pos, glm::vec3 motion, bool sideways, uint32_t& flags) const {
    const glm::vec3 wanted = motion;
    for (int i = 0; i < kMaxSlides; ++i) {
      const float len = glm::length(motion);
      if (len < kMinMove) break;
      const glm::vec3 dir = motion / len;
      const auto hit = sweep(pos, dir, len + skin_);
      if (!hit) {
        pos += motion;
        break;
      }
      // Stop where the gap along the surface's normal is the skin.
      const float facing = std::max(-glm::dot(dir, hit->normal), 1e-3f);
      const float travel = std::clamp(hit->distance - skin_ / facing, 0.0f, len);
      pos += dir * travel;
      flags |= classify(pos, hit->point);
      glm::vec3 n = hit->normal;
      if (sideways && n.y < cos_limit_) {
        // Too steep to walk on: a wall, whose slope must not lift us.
        n.y = 0.0f;
        if (glm::length(n) < 1e-4f) break;
        n = glm::normalize(n);
      }
      glm::vec3 rest = motion - dir * travel;
      rest -= n * glm::dot(rest, n);
      if (glm::dot(rest, wanted) <= 0.0f) break;
      motion = rest;
    }
    return pos;
  }

  MoveResult run(const glm::vec3& start, const glm::vec3& displacement, bool was_grounded, bool allow_lift) const {
    MoveResult r;
    glm::vec3 pos = start;
    const float vertical = displacement.y;
    const glm::vec3 lateral(displacement.x, 0.0f, displacement.z);
    float lifted = 0.0f;
    if (allow_lift && was_grounded && step_ > 0.0f && glm::length(lateral) > kMinMove) {
      const auto hit = sweep(pos, kUp, step_ + skin_);
      lifted = hit ? std::clamp(hit->distance - skin_, 0.0f, step_) : step_;
      pos.y += lifted;
      r.lifted = lifted > 0.0f;
    }
    pos = slide(pos, lateral, true, r.flags);
    if (vertical > 0.0f) pos = slide(pos, kUp * vertical, false, r.flags);

    const float down = lifted + std::max(0.0f, -vertical);
    const float snap = was_grounded && vertical <= 0.0f ? step_ : 0.0f;
    const auto hit = sweep(pos, -kUp, down + snap + 2.0f * skin_);
    if (!hit) {
      pos.y -= down;
    } else {
      const float gap = hit->distance - skin_;
      bool walkable = hit->normal.y >= cos_limit_;
      const float feet = start.y - shape_->getHalfHeight() - shape_->getRadius();
      if (!walkable && glm::length(lateral) > kMinMove && hit->point.y - feet <= step_ + skin_) {
        // An edge no higher than a step: is there a ledge top just past it?
        const auto below = ground_normal(hit->point + glm::normalize(lateral) * 0.02f);
        walkable = below && below->y >= cos_limit_;
      }
      const bool lands = gap <= down + skin_ || (walkable && gap <= down + snap + skin_);
      if (!lands) {
        pos.y -= down;
      } else {
        const float travel = std::max(gap, 0.0f);
        pos.y -= travel;
        r.flags |= kTouchedGround;
        r.grounded = walkable;
        r.landed_steep = !walkable;
        // A lift that ends up on a steep slope is redone without the lift.
        if (!walkable && r.lifted && pos.y > start.y + 1e-4f) {
          r.position = pos;
          return r;
        }
        if (!walkable && down > travel) {
          // On a slope too steep to stand on, the rest of the fall slides down it.
          glm::vec3 rest = -kUp * (down - travel);
          rest -= hit->normal * glm::dot(rest, hit->normal);
          pos = slide(pos, rest, false, r.flags);
        }
      }
    }
    r.position = pos;
    return r;
  }

 private:
  PhysicsWorld::Impl& impl_;
  Body& self_;
  const btCapsuleShape* shape_;
  float skin_ = 0.0f, step_ = 0.0f, cos_limit_ = 0.0f;
};

}  // namespace

void CharacterMover::describe(ClassBuilder<CharacterMover>& c) {
  c.field("radius", &CharacterMover::radius_);
  c.field("height", &CharacterMover::height_);
  c.field("center", &CharacterMover::center_);
  c.field("slope_limit", &CharacterMover::slope_limit_);
  c.field("step_offset", &CharacterMover::step_offset_);
  c.field("skin", &CharacterMover::skin_);
}

void CharacterMover::set_radius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shape_changed();
}

void CharacterMover::set_height(float height) {
  if (height == height_) return;
  height_ = height;
  shape_changed();
}

Aabb CharacterMover::local_box() const { return capsule_local_box(center(), radius_, height_); }

uint32_t CharacterMover::move(const glm::vec3& displacement) {
  PhysicsWorld* w = world();
  Body* body = w ? w->impl().find(this) : nullptr;
  const bool finite = std::isfinite(displacement.x) && std::isfinite(displacement.y) && std::isfinite(displacement.z);
  if (!body || !finite) {
    last_move_->flags = kTouchedNothing;
    last_move_->velocity = glm::vec3(0.0f);
    return last_move_->flags;
  }
  PhysicsWorld::Impl& impl = w->impl();
  impl.ensure_synced();
  Mover mover(impl, *body, *this);
  glm::vec3 start;
  glm::quat upright;
  shape_pose(*this, body->parts[0].build, start, upright);
  const glm::vec3 from = mover.recover(start);
  MoveResult r = mover.run(from, displacement, last_move_->grounded, true);
  if (r.lifted && r.landed_steep && r.position.y > from.y + 1e-4f) r = mover.run(from, displacement, last_move_->grounded, false);

  Transform& t = transform();
  t.set_position(t.position() + (r.position - start));
  glm::vec3 placed;
  shape_pose(*this, body->parts[0].build, placed, upright);
  body->object->setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), to_bt(placed)));
  impl.world->updateSingleAabb(body->object.get());
  body->last_position = placed;
  body->last_rotation = upright;

  last_move_->grounded = r.grounded;
  last_move_->flags = r.flags;
  const double dt = engine().clock().game_delta();
  last_move_->velocity = dt > 0.0 ? (r.position - start) / float(dt) : glm::vec3(0.0f);
  return last_move_->flags;
}

void CharacterMover::on_switched_off() {
  CollisionShape::on_switched_off();
  last_move_->grounded = false;
  last_move_->flags = kTouchedNothing;
  last_move_->velocity = glm::vec3(0.0f);
}

}  // namespace hs
