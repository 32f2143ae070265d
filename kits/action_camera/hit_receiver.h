// HitReceiver: marks a collider's object as something a kit bullet can hit
// to effect (an animal's body part). The bullet spawns the receiver's hit
// particle at the strike and calls OnHit, which a game's receiver replaces.
//
// The base OnHit leaves the decay effect (a wound) at the strike, facing the
// bullet's flight tilted a little down, for `decay_duration` game seconds.
// play_hit_sound puts a temporary "SoundHit" object at a point that plays
// one of the hit sounds once, at the time scale's pitch but never below
// 0.5, and is gone 3 s later.
//
// Authored fields: root (the top of the animal; found from the hierarchy
// when not set), hit_particle, decay_effect (templates), decay_duration,
// hit_sounds.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class KitBullet;
class SoundClip;
struct RayHit;

// A rotation whose forward axis runs along dir (effects facing a surface).
glm::quat facing_along(const glm::vec3& dir);

class HitReceiver : public Component {
 public:
  static void describe(ClassBuilder<HitReceiver>& c);

  virtual void OnHit(const RayHit& hit, KitBullet& bullet);
  void play_hit_sound(const glm::vec3& point);

  // The authored root, else the top of this object's hierarchy.
  Object* root_object() const;
  Object* hit_particle() const { return hit_particle_.get(); }
  void set_decay_effect(Object* o, float seconds) {
    decay_effect_ = Ref<Object>(o);
    decay_duration_ = seconds;
  }
  void set_hit_sounds(std::vector<std::shared_ptr<const SoundClip>> clips) { hit_sounds_ = std::move(clips); }

  static float hit_pitch(double time_scale) { return float(time_scale > 0.5 ? time_scale : 0.5); }

 protected:
  Ref<Object> root_;
  Ref<Object> hit_particle_;
  Ref<Object> decay_effect_;
  float decay_duration_ = 10.0f;
  std::vector<std::shared_ptr<const SoundClip>> hit_sounds_;
};

}  // namespace hs
