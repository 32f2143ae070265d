// The organ hit receivers on an animal's brain, heart and lungs: one
// design under three names. A strike turns the bullet's damage, times
// DamageMult with the fraction dropped, into damage on the animal's
// DamageManager (on the receiver's root unless set), then plays a hit
// sound and leaves the decay effect at the wound.
//
// Also the small shot effects: bulletRotate spins the bullet about its
// flight, camoff switches its object off 2.5 s after it starts, HitEffect
// holds an effect and its lifetime for content.
#pragma once

#include "kits/action_camera/hit_receiver.h"

namespace hs {

class DamageManager;

class OrganHit : public HitReceiver {
 public:
  static void describe(ClassBuilder<OrganHit>& c);

  void OnHit(const RayHit& hit, KitBullet& bullet) override;
  // The organ's damage on its animal from a bullet that entered it at
  // `point`. A bullet's zone scorer deals it once, for the zone it chose;
  // a bullet without one deals it at each strike.
  void wound(const glm::vec3& point, KitBullet& bullet);
  static int damage_of(float multiplier, int bullet_damage) { return int(multiplier * float(bullet_damage)); }

  int Suffix = 2;
  float DamageMult = 3.0f;
  Ref<DamageManager> damageManage;

  void on_start() override;
};

class Hit_Brain : public OrganHit {
 public:
  static constexpr const char* kClassName = "Hit_Brain";
  static void describe(ClassBuilder<Hit_Brain>& c) { c.inherit<OrganHit>(); }
};
class Hit_Heart : public OrganHit {
 public:
  static constexpr const char* kClassName = "Hit_Heart";
  static void describe(ClassBuilder<Hit_Heart>& c) { c.inherit<OrganHit>(); }
};
class Hit_Lungs : public OrganHit {
 public:
  static constexpr const char* kClassName = "Hit_Lungs";
  static void describe(ClassBuilder<Hit_Lungs>& c) { c.inherit<OrganHit>(); }
};

class bulletRotate : public Component {
 public:
  static constexpr float kDegreesPerSecond = 1000.0f;
  void on_frame() override;
};

class camoff : public Component {
 public:
  static void describe(ClassBuilder<camoff>& c) { c.operation("Off", &camoff::Off); }
  void Off() { object().set_shown(false); }
  void on_start() override { call_later("Off", 2.5); }
};

class HitEffect : public Component {
 public:
  static void describe(ClassBuilder<HitEffect>& c);
  Ref<Object> Effect;
  float DestroyAfter = 5.0f;
  void on_create() override {
    if (DestroyAfter < 0.0f) DestroyAfter = 0.0f;
  }
};

}  // namespace hs
