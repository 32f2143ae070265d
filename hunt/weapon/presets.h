// The hunt's action presets. `follow` marks the bullet worth following as
// soon as it detects an animal; `BulletFollower` hands the flight and the
// strike to the action camera, with its own slow motion.
#pragma once

#include "kits/action_camera/action_preset.h"
#include "state/game_state.h"

namespace hs {

class follow : public ActionPreset, public statics::follow {
 public:
  static void describe(ClassBuilder<follow>& c) { c.inherit<ActionPreset>(); }
  void FirstDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) override;
  void TargetDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) override;
};

class BulletFollower : public ActionPreset {
 public:
  static void describe(ClassBuilder<BulletFollower>& c);
  void Shoot(Object& bullet) override;
  void FirstDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) override;
  void TargetDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) override;
  void TargetHited(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) override;

  float ZoomMulti = 1.0f;

 private:
  void follow_bullet(KitBullet& bullet, Object& look);
};

}  // namespace hs
