// PhysicsWorld casts: nearest and all-hits ray casts with a layer mask.
//
// The layer test reads each struck collider's object at the time of the
// cast, so objects that change layer are seen on their new one at once.
#include <cmath>

#include "platform/core/object.h"
#include "platform/physics/physics_world_impl.h"

namespace hs {

namespace {

// Turns an origin, direction and distance into a segment, has Bullet trace it, and converts what
// was struck into RayHit values. Both public casts take the same path: make_ray checks and cuts
// the input, ensure_synced brings body poses up to date, rayTest feeds a callback, and make_hit
// builds the results. The callbacks share RayFilter, which rejects whole bodies before their
// shapes are tested and compound parts once they are hit. NearestRay shortens the ray as it finds
// closer hits, while AllRay leaves it at full length.
struct RayInput {
  btVector3 from, to;
  float length = 0.0f;
};

bool make_ray(const glm::vec3& origin, const glm::vec3& direction, float max_distance, RayInput& out) {
  const float len = glm::length(direction);
  // The negated comparisons also turn away NaN, which fails every comparison, and a zero direction
  // is refused before the division below.
  if (!(len > 1e-12f) || !std::isfinite(len) || !(max_distance > 0.0f)) return false;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
  out.length = std::min(max_distance, PhysicsWorld::kMaxCastDistance);
  out.from = to_bt(origin);
  // Dividing by len makes the length of direction irrelevant: (0, 0, 5) with a max_distance of 20
  // ends 20 units along z, and a hit at fraction 0.25 is then 5 units away.
  out.to = to_bt(origin + direction / len * out.length);
  return true;
}

// Whether a struck part counts for this cast.
struct RayFilter {
  LayerSet mask;
  bool triggers;
  bool accepts_body(const Body* b) const {
    if (!b || (b->trigger && !triggers)) return false;
    // A single part is tested here; compound parts one by one as they are hit.
    return b->compound || (mask & layer_bit(b->parts[0].object->layer())) != 0;
  }
  bool accepts_part(const Part& p) const { return (mask & layer_bit(p.object->layer())) != 0; }
};

// A mesh puts a real triangle number in the same slot; part_at ignores the index unless the body
// is a compound, so that number cannot select a wrong part.
int part_index(const btCollisionWorld::LocalRayResult& r) {
  // Bullet reports a compound's child index in the triangle slot.
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
}

btVector3 world_normal(const btCollisionWorld::LocalRayResult& r, bool in_world) {
  return in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

class NearestRay : public btCollisionWorld::RayResultCallback {
 public:
  explicit NearestRay(RayFilter f) : filter_(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter_.accepts_body(body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const Body* b = body_of(r.m_collisionObject);
    const Part& part = b->part_at(part_index(r));
    // Returning the unchanged fraction keeps the ray at its present length, so a part on a
    // masked-out layer does not hide what lies behind it. Of two hits at the same fraction, the
    // one reported later wins.
    if ((b->compound && !filter_.accepts_part(part)) || r.m_hitFraction > m_closestHitFraction)
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    part_ = &part;
    body_ = b;
    normal_ = world_normal(r, normal_in_world);
    return r.m_hitFraction;
  }
  const Part* part_ = nullptr;
  const Body* body_ = nullptr;
  btVector3 normal_{0, 0, 0};

 private:
  RayFilter filter_;
};

struct RawHit {
  const Part* part;
  const Body* body;
  btScalar fraction;
  btVector3 normal;
};

class AllRay : public btCollisionWorld::RayResultCallback {
 public:
  explicit AllRay(RayFilter f) : filter_(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter_.accepts_body(body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const Body* b = body_of(r.m_collisionObject);
    const Part& part = b->part_at(part_index(r));
    // The fraction is not lowered anywhere in this class, so each return leaves the ray at full
    // length and colliders behind this one are still reported.
    if (b->compound && !filter_.accepts_part(part)) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    // One entry per collider, where it was first reported, at its nearest point.
    for (RawHit& h : hits)
      if (h.part == &part) {
        // A mesh can report several triangles: fractions 0.6 and then 0.3 leave one entry at 0.3,
        // still in the place the first report gave it.
        if (r.m_hitFraction < h.fraction) {
          h.fraction = r.m_hitFraction;
          h.normal = world_normal(r, normal_in_world);
        }
        return m_closestHitFraction;
      }
    hits.push_back({&part, b, r.m_hitFraction, world_normal(r, normal_in_world)});
    return m_closestHitFraction;
  }
  std::vector<RawHit> hits;

 private:
  RayFilter filter_;
};

RayHit make_hit(const RayInput& ray, const Part& part, const Body& body, btScalar fraction, const btVector3& normal) {
  RayHit h;
  h.point = to_glm(ray.from.lerp(ray.to, fraction));
  const btScalar n = normal.length();
  // A zero-length normal stays zero instead of being divided into NaN.
  h.normal = n > 0 ? to_glm(normal / n) : glm::vec3(0.0f);
  h.distance = float(fraction) * ray.length;
  h.collider = part.collider;
  h.object = part.object;
  h.rigid_body = body.rigid_body;
  return h;
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                            LayerSet mask, bool include_triggers) const {
  RayInput ray;
  if (!make_ray(origin, direction, max_distance, ray)) return std::nullopt;
  impl_->ensure_synced();
  NearestRay cb(RayFilter{mask, include_triggers});
  impl_->world->rayTest(ray.from, ray.to, cb);
  if (!cb.part_) return std::nullopt;
  // part_ and body_ point into the world's own records, so the hit is built before anything can
  // add or remove bodies.
  return make_hit(ray, *cb.part_, *cb.body_, cb.m_closestHitFraction, cb.normal_);
}

std::vector<RayHit> PhysicsWorld::raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                              LayerSet mask, bool include_triggers) const {
  std::vector<RayHit> out;
  RayInput ray;
  if (!make_ray(origin, direction, max_distance, ray)) return out;
  impl_->ensure_synced();
  AllRay cb(RayFilter{mask, include_triggers});
  impl_->world->rayTest(ray.from, ray.to, cb);
  out.reserve(cb.hits.size());
  for (const RawHit& h : cb.hits) out.push_back(make_hit(ray, *h.part, *h.body, h.fraction, h.normal));
  return out;
}

}  // namespace hs
