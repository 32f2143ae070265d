/*
 * Leaves the visible and audible traces of a strike: a copied effect and a one-shot sound, each on
 * its own object with a timed destroy, so the caller has nothing to clean up.
 */
#include "kits/action_camera/hit_receiver.h"

#include <glm/gtc/quaternion.hpp>

#include "kits/action_camera/kit_bullet.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/sound_emitter.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

namespace hs {

void HitReceiver::describe(ClassBuilder<HitReceiver>& c) {
  c.field("root", &HitReceiver::root_);
  c.field("hit_particle", &HitReceiver::hit_particle_);
  c.field("decay_effect", &HitReceiver::decay_effect_);
  c.field("decay_duration", &HitReceiver::decay_duration_);
  c.field("hit_sounds", &HitReceiver::hit_sounds_);
}

glm::quat facing_along(const glm::vec3& dir) {
  const glm::vec3 f = glm::normalize(dir);
  // Close to vertical, the y axis is almost parallel to the direction and cannot fix the roll, so
  // z serves as up. The direction must not be zero, because normalize would divide by zero.
  return look_rotation(f, std::abs(f.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
}

Object* HitReceiver::root_object() const {
  if (Object* r = root_.get()) return r;
  Object* o = &object();
  while (o->parent()) o = o->parent();
  return o;
}

void HitReceiver::OnHit(const RayHit& hit, KitBullet& bullet) {
  Object* effect = decay_effect_.get();
  if (!effect) return;
  // A level flight is tilted down by 0.2 per unit forward, about 11 degrees.
  const glm::vec3 dir = bullet.transform().forward() - glm::vec3(0.0f, 0.2f, 0.0f);
  Object& copy = engine().copy(*effect, hit.point, facing_along(dir));
  copy.set_shown(true);
  engine().destroy(copy, decay_duration_);
}

void HitReceiver::play_hit_sound(const glm::vec3& point) {
  Object& o = engine().create_object("SoundHit");
  o.transform().set_position(point);
  auto& emitter = o.add<SoundEmitter>();
  emitter.set_pitch(hit_pitch(engine().clock().time_scale()));
  // With no sounds the object is still made and removed, just silent.
  if (!hit_sounds_.empty()) {
    const int i = engine().random().range(0, int(hit_sounds_.size()));
    emitter.play_one_shot(hit_sounds_[size_t(i)]);
  }
  engine().destroy(o, 3.0);
}

}  // namespace hs
