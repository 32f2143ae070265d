// SmoothFollow: keeps its object (a camera) behind and above a target,
// closing on the spot by a share of the gap each frame, and looking at the
// target. The spot is `distance` behind the target along its forward axis
// and `height` above it; `damping` is how briskly the gap closes (per
// second: 1 - e^(-damping·dt) of it each frame; 0 or less jumps at once).
// It runs on game time, so in slow motion it follows as slowly as the
// target moves.
//
// The camera is never put inside terrain or another collider: each frame a
// ray from the target to where the camera would go finds the first
// collider in between (the target's own colliders and the camera's do not
// count), and the camera is pulled in to `clearance` short of it.
//
// It moves the camera after the frame's other hooks (on_after_frame), so
// it sees where the target got to this frame. Without a target it holds
// still.
//
// hold_on(point, along) stops chasing and frames a fixed point instead (a
// bullet's impact, while the bullet itself flies on): the camera glides to
// `hold_distance` back along `along`, `hold_side` to its right and `height`
// up, looking at the point, kept clear of colliders the same way. Switching
// the component on again chases the target once more.
//
// Authored fields: target, distance, height, damping, clearance,
// look_at_target, hold_distance, hold_side.
#pragma once

#include "platform/core/object.h"

namespace hs {

class SmoothFollow : public Component {
 public:
  static void describe(ClassBuilder<SmoothFollow>& c);

  Ref<Object> target;
  float distance = 3.0f;
  float height = 1.0f;
  float damping = 6.0f;
  float clearance = 0.2f;
  bool look_at_target = true;
  float hold_distance = 2.5f;
  float hold_side = 1.0f;

  void hold_on(const glm::vec3& point, const glm::vec3& along);
  bool holding() const { return holding_; }

  // Where the camera would go with nothing in the way.
  glm::vec3 wanted_position(const Object& target_object) const;

  // Takes the spot at once (a hand-off to a new target, a cut).
  void snap();

  void on_after_frame() override;
  void on_switched_on() override { holding_ = false; }

 private:
  void place(float share);
  // The point on the ray from `from` to `to` where the camera may stand;
  // colliders of `skip` (the target) do not count.
  glm::vec3 clear_of_colliders(const Object* skip, const glm::vec3& from, const glm::vec3& to) const;

  bool holding_ = false;
  glm::vec3 hold_point_{0.0f};
  glm::vec3 hold_along_{0.0f, 0.0f, 1.0f};
};

}  // namespace hs
