// ActionPreset: what a scene does at the four moments of a kit bullet's
// life. The action camera hands its current preset to each bullet; the
// bullet calls Shoot when it is made, FirstDetected for each hit receiver
// on its whole path at release, TargetDetected for the first receiver its
// look-ahead finds, TargetHited at each strike on a receiver, and
// OnBulletDestroy when a strike ends it.
//
// The base finds the scene's action camera and the scene's detector (a
// component of the class named in `detector_class`, which the game
// provides) when it starts and in Initialize. Without a detector its
// callbacks do nothing; with one, a detection marks the action camera as
// detected with the receiver's root to look at, and a strike marks it as
// target-hit at the strike's point.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class ActionCamera;
class HitReceiver;
class KitBullet;

class ActionPreset : public Component {
 public:
  static void describe(ClassBuilder<ActionPreset>& c);

  virtual void Shoot(Object& bullet);
  virtual void FirstDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point);
  virtual void TargetDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point);
  virtual void TargetHited(KitBullet& bullet, HitReceiver& target, const glm::vec3& point);
  virtual void OnBulletDestroy();
  virtual void Initialize();

  ActionCamera* action_camera() const;
  Component* detector() const { return detector_.get(); }

  void on_start() override { Initialize(); }

 protected:
  Ref<ActionCamera> action_camera_;
  Ref<Component> detector_;
  std::string detector_class_ = "bulletDetector";
};

}  // namespace hs
