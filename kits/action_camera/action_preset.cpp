/*
 * Supplies default reactions to a bullet's detections and strikes by writing flags and positions
 * into the action camera. The detection and strike callbacks need the handles Initialize looks up,
 * and return early while either is empty. Shoot and OnBulletDestroy do nothing here and are there
 * for derived presets to override.
 */
#include "kits/action_camera/action_preset.h"

#include "kits/action_camera/action_camera.h"
#include "kits/action_camera/hit_receiver.h"
#include "platform/core/engine.h"

namespace hs {

void ActionPreset::describe(ClassBuilder<ActionPreset>& c) {
  c.field("detector_class", &ActionPreset::detector_class_);
  c.operation("Initialize", &ActionPreset::Initialize);
}

ActionCamera* ActionPreset::action_camera() const { return action_camera_.get(); }

void ActionPreset::Initialize() {
  // Switched-off cameras count: the action camera waits for its action.
  auto cams = engine().find_all<ActionCamera>(true);
  action_camera_ = cams.empty() ? Ref<ActionCamera>() : Ref<ActionCamera>(cams.front());
  detector_.reset();
  // The first component whose class name matches wins; with no match the handle stays empty from
  // the reset above.
  for (Component* c : engine().find_all<Component>(true))
    if (c->class_name() == detector_class_) {
      detector_ = c->ref();
      break;
    }
}

void ActionPreset::Shoot(Object&) {}

void ActionPreset::FirstDetected(KitBullet&, HitReceiver& target, const glm::vec3&) {
  ActionCamera* cam = action_camera_.get();
  if (!detector_ || !cam) return;
  cam->detected = true;
  cam->look_at_root = Ref<Object>(target.root_object());
}

void ActionPreset::TargetDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) {
  // The qualified call bypasses virtual dispatch, so a derived FirstDetected does not run here.
  ActionPreset::FirstDetected(bullet, target, point);
}

void ActionPreset::TargetHited(KitBullet&, HitReceiver&, const glm::vec3& point) {
  ActionCamera* cam = action_camera_.get();
  if (!detector_ || !cam) return;
  cam->target_hit = true;
  cam->hit_position = point;
}

void ActionPreset::OnBulletDestroy() {}

}  // namespace hs
