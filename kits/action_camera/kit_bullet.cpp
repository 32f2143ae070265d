#include "kits/action_camera/kit_bullet.h"

#include <algorithm>

#include "kits/action_camera/action_camera.h"
#include "kits/action_camera/action_preset.h"
#include "kits/action_camera/hit_receiver.h"
#include "platform/core/engine.h"
#include "platform/physics/collision_shape.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace hs {

namespace {
KitBullet::EndHook& end_hook() {
  static KitBullet::EndHook hook;
  return hook;
}
// Strikes are placed this far short of the surface, so casts made from the
// bullet afterwards still meet what it struck.
constexpr float kStandOff = 0.02f;
// Each step's cast starts this far back from where the last one ended: a
// ray that starts a hair above a surface it grazes can miss it, and the
// bullet would pass through the ground at a shallow angle. What the overlap
// meets twice counts once (each collider is struck once).
constexpr float kCastBack = 0.5f;
}  // namespace

ActionPreset* KitBullet::preset() const { return preset_.get(); }

bool KitBullet::struck(const Component& collider) const {
  return std::any_of(struck_colliders_.begin(), struck_colliders_.end(),
                     [&](const Ref<Component>& c) { return c.get() == &collider; });
}

void KitBullet::set_end_hook(EndHook hook) { end_hook() = std::move(hook); }

void KitBullet::describe(ClassBuilder<KitBullet>& c) {
  c.field("muzzle_velocity", &KitBullet::muzzle_velocity_);
  c.field("detector_length", &KitBullet::detector_length_);
  c.field("running_length", &KitBullet::running_length_);
  c.field("damage", &KitBullet::damage_);
  c.field("hit_force", &KitBullet::hit_force_);
  c.field("lifetime", &KitBullet::lifetime_);
  c.field("max_hits", &KitBullet::max_hits_);
  c.field("destroy_on_hit", &KitBullet::destroy_on_hit_);
  c.field("ignore_tags", &KitBullet::ignore_tags_);
  c.field("destroyer_tags", &KitBullet::destroyer_tags_);
  c.field("impact_message", &KitBullet::impact_message_);
  c.field("hit_particle", &KitBullet::hit_particle_);
  c.field("sticky_particles", &KitBullet::sticky_particles_);
  c.field("aim_mask", &KitBullet::aim_mask_);
}

void KitBullet::on_create() {
  start_position_ = transform().position();
  auto cams = engine().find_all<ActionCamera>(true);
  if (!cams.empty())
    if (ActionPreset* p = cams.front()->current_preset()) {
      preset_ = Ref<ActionPreset>(p);
      p->Shoot(object());
    }
}

glm::vec3 KitBullet::velocity() const {
  if (auto* body = object().get<PhysicsBody>()) return body->velocity();
  return transform().forward() * muzzle_velocity_;
}

void KitBullet::on_switched_on() {
  if (!created() || released_) return;
  released_ = true;
  released_at_ = engine().clock().game_time();
  if (auto* body = object().get<PhysicsBody>()) {
    body->set_mass(1.0f);
    body->set_drag(0.0f);
    body->set_velocity(transform().forward() * muzzle_velocity_);
  }
  shooting_point_ = transform().position();
  const float first = muzzle_velocity_ * float(engine().clock().physics_step());
  const bool struck = !fly(first);
  // That stretch is the one the next physics step flies.
  skip_step_ = true;
  auto* body = object().get<PhysicsBody>();
  if (!struck && hits_ == 0 && !(body && body->use_gravity())) look_ahead(detector_length_, true);
  engine().destroy(object(), lifetime_);
}

void KitBullet::on_physics_step() {
  if (!released_ || ended_) return;
  if (skip_step_) {
    skip_step_ = false;
    return;
  }
  const float length = glm::length(velocity()) * float(engine().clock().physics_step());
  if (!fly(length)) return;
  if (!struck_) look_ahead(running_length_, false);
}

bool KitBullet::passes(const Object& o) const {
  if (o.tag() == object().tag()) return true;
  return std::find(ignore_tags_.begin(), ignore_tags_.end(), o.tag()) != ignore_tags_.end();
}

void KitBullet::look_ahead(float length, bool report_all) {
  auto* physics = engine().service<PhysicsWorld>();
  ActionPreset* p = preset_.get();
  if (!physics || !p) return;
  const glm::vec3 from = transform().position();
  const glm::vec3 dir = transform().forward();
  if (report_all) {
    for (const RayHit& h : physics->raycast_all(from, dir, length, mask_from_signed(aim_mask_)))
      if (auto* r = h.object->get<HitReceiver>()) p->FirstDetected(*this, *r, h.point);
    return;
  }
  if (running_detected_) return;
  auto hits = physics->raycast_all(from, dir, length, mask_from_signed(aim_mask_));
  std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  for (const RayHit& h : hits) {
    if (passes(*h.object)) continue;
    if (auto* r = h.object->get<HitReceiver>()) {
      running_detected_ = true;
      p->TargetDetected(*this, *r, h.point);
    }
    return;
  }
}

bool KitBullet::fly(float length) {
  auto* physics = engine().service<PhysicsWorld>();
  if (!physics || length <= 0.0f) return true;
  const glm::vec3 dir = glm::normalize(velocity());
  // The path is cast on from where the last cast ended, not from where the
  // bullet is: a strike moves the bullet back to the struck surface, and a
  // cast from there would leave the rest of the last stretch (an organ
  // behind the skin) unchecked.
  const glm::vec3 end = transform().position() + dir * length;
  const glm::vec3 start = travelled_ > 0.0f ? checked_to_ : transform().position();
  const float span = glm::dot(end - start, dir);
  if (span <= 0.0f) return true;
  const float back = std::min(kCastBack, travelled_);
  const glm::vec3 from = start - dir * back;
  travelled_ += span;
  checked_to_ = start + dir * span;
  auto hits = physics->raycast_all(from, dir, back + span, mask_from_signed(aim_mask_));
  std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  // Handles, not pointers: a receiver may remove what was struck.
  std::vector<std::pair<RayHit, Ref<Object>>> live;
  for (const RayHit& h : hits) live.push_back({h, h.object->ref()});
  Ref<Component> self(this);
  for (auto& [h, obj] : live) {
    if (!obj || !self) break;
    if (passes(*obj)) continue;
    Ref<Component> collider(h.collider);
    if (std::find(struck_colliders_.begin(), struck_colliders_.end(), collider) != struck_colliders_.end()) continue;
    struck_colliders_.push_back(collider);
    RayHit hit = h;
    hit.object = obj.get();
    strike(hit, dir);
    if (!self) return false;
    ++hits_;
    struck_ = true;
    const bool destroyer = std::find(destroyer_tags_.begin(), destroyer_tags_.end(), obj ? obj->tag() : "") !=
                           destroyer_tags_.end();
    if (destroy_on_hit_ && (hits_ >= max_hits_ || destroyer)) {
      transform().set_position(h.point - dir * kStandOff);
      end_flight();
      return false;
    }
  }
  return true;
}

void KitBullet::strike(const RayHit& hit, const glm::vec3& dir) {
  Object& struck = *hit.object;
  if (PhysicsBody* body = hit.rigid_body; body && !body->is_kinematic())
    body->add_force_at_point(dir * float(hit_force_), hit.point);
  HitReceiver* receiver = struck.get<HitReceiver>();
  Object* particle = receiver ? receiver->hit_particle() : hit_particle_.get();
  if (particle) {
    Object& p = engine().copy(*particle, hit.point, facing_along(hit.normal), sticky_particles_ ? &struck : nullptr);
    p.set_shown(true);
    engine().destroy(p, 7.0);
  }
  if (!receiver) return;
  has_struck_ = true;
  strike_point_ = hit.point;
  last_struck_ = struck.ref();
  Ref<Object> struck_ref(&struck);
  Ref<HitReceiver> receiver_ref(receiver);
  if (ActionPreset* p = preset_.get()) p->TargetHited(*this, *receiver, hit.point);
  transform().set_position(hit.point - dir * kStandOff);
  // The bullet's own listeners learn what it struck before the struck thing
  // takes the damage: a blow that kills at once is then judged with this
  // shot's zone already known, not the last one's.
  object().send_message_upwards(impact_message_);
  if (receiver_ref) receiver_ref->OnHit(hit, *this);
  if (Object* s = struck_ref.get()) s->send_message_upwards("ApplyDamage", Value(double(damage_)));
}

void KitBullet::end_flight() {
  ended_ = true;
  if (ActionPreset* p = preset_.get()) p->OnBulletDestroy();
  // The bullet's own listeners learn that its flight is over.
  Ref<Component> self(this);
  object().send_message(kFlightEndedMessage);
  if (!self) return;
  if (auto* body = object().get<PhysicsBody>()) {
    body->set_velocity(glm::vec3(0.0f));
    body->set_kinematic(true);
  }
  engine().destroy(object(), 3.0);
}

// The hook runs while the object is being switched off on its way out,
// before its children are marked for destruction: a camera riding on the
// bullet can still be moved away and survive it.
void KitBullet::on_switched_off() {
  if (object().destroy_pending()) run_end_hook();
}

void KitBullet::on_destroy() { run_end_hook(); }

void KitBullet::run_end_hook() {
  if (end_hook_ran_) return;
  end_hook_ran_ = true;
  if (auto& hook = end_hook()) hook(*this);
}

}  // namespace hs
