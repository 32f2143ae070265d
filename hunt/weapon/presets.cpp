/*
 * Steers the action camera through a shot: Shoot aims it at the new bullet, a detection starts the
 * chase, and the strike turns it to the wound. The base calls come last, because the base may set
 * the detected and target_hit flags that are read here first.
 */
#include "hunt/weapon/presets.h"

#include "kits/action_camera/action_camera.h"
#include "kits/action_camera/hit_receiver.h"
#include "kits/action_camera/kit_bullet.h"
#include "platform/core/engine.h"

namespace hs {

void follow::FirstDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) {
  followChk = true;
  ActionPreset::FirstDetected(bullet, target, point);
}

void follow::TargetDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) {
  followChk = true;
  ActionPreset::TargetDetected(bullet, target, point);
}

void BulletFollower::describe(ClassBuilder<BulletFollower>& c) {
  c.inherit<ActionPreset>();
  c.field("ZoomMulti", &BulletFollower::ZoomMulti);
}

void BulletFollower::Shoot(Object& bullet) {
  ActionCamera* cam = action_camera();
  if (!cam) return;
  // Cleared so that FirstDetected starts a chase for this bullet even while an earlier action
  // runs.
  cam->in_action = false;
  cam->look_target = bullet.ref();
  cam->set_camera_position(bullet.transform().position(), false);
}

void BulletFollower::follow_bullet(KitBullet& bullet, Object& look) {
  ActionCamera* cam = action_camera();
  cam->look_target = look.ref();
  cam->follow = true;
  cam->set_action_duration(2.0f);
  cam->collision = true;
  cam->take_over();
  cam->request_slow_motion(0.015f, 10.0f);
  cam->distance_multiplier = 0.2f;
  const Transform& t = bullet.transform();
  // A ZoomMulti of 1 puts the camera one unit right and one behind, about 1.41 away. It jumps
  // there unless detected is already set, then it glides.
  cam->set_camera_position(t.position() + t.right() * ZoomMulti - t.forward() * ZoomMulti, cam->detected);
  cam->camera_offset = glm::vec3(1.0f, 0.0f, 0.0f);
}

void BulletFollower::FirstDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) {
  ActionCamera* cam = action_camera();
  if (!cam) return;
  // follow_bullet sets in_action through take_over, so further receivers on the path don't restart
  // the chase.
  if (!cam->in_action) follow_bullet(bullet, bullet.object());
  ActionPreset::FirstDetected(bullet, target, point);
}

void BulletFollower::TargetDetected(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) {
  ActionCamera* cam = action_camera();
  if (!cam) return;
  if (!cam->target_hit) follow_bullet(bullet, target.object());
  ActionPreset::TargetDetected(bullet, target, point);
}

void BulletFollower::TargetHited(KitBullet& bullet, HitReceiver& target, const glm::vec3& point) {
  ActionCamera* cam = action_camera();
  if (!cam) return;
  cam->set_action_duration(2.0f);
  cam->collision = true;
  cam->take_over();
  cam->look_target.reset();
  cam->request_slow_motion(0.5f, 1.6f);
  // Claimed at once, since the camera's easing alone would go from 0.015 only to about 0.26 in its
  // first frame.
  engine().time().request(TimeClaim::kSlow, 0.5);
  cam->follow = true;
  cam->look_at_position = point;
  const glm::vec3 fwd = cam->transform().forward();
  // With a distance_length of 3 and the 0.2 set by follow_bullet, the offset is scaled by 0.6.
  // camera_offset is not rotated, so it runs along the world axes.
  cam->set_camera_position(point + (-fwd + cam->camera_offset) * cam->distance_length * cam->distance_multiplier, true);
  ActionPreset::TargetHited(bullet, target, point);
}

}  // namespace hs
