// ActionCamera: a camera that takes over the view for a short action (a
// bullet's flight, its strike) and gives it back.
//
// Taking over makes its camera the only enabled one, remembering the
// others, which come back as they were when the action ends: when
// `action_duration` real seconds have passed since `action_start`. While in
// action it glides toward `camera_position` (or jumps there when asked),
// keeps clear of colliders between its look point and that position when
// `collision` is on, and looks at its look target, else at `look_at_position`.
//
// Slow motion: while a request is active (or every frame when
// `other_time_system` is off) it moves the global time scale halfway from
// its value toward the request's scale each frame, and the physics step to
// `start_physics_step` times the scale; when the request's real-time
// duration has passed it ends and the target goes back to 1.
//
// Authored fields: presets (objects carrying an ActionPreset), preset_index,
// random_preset, distance_length, other_time_system, start_physics_step,
// glide_rate, clearance.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class ActionPreset;

class ActionCamera : public Component {
 public:
  static void describe(ClassBuilder<ActionCamera>& c);

  // What presets and bullets read and set.
  Ref<Object> look_target;
  bool follow = false;
  bool in_action = false;
  bool detected = false;
  bool target_hit = false;
  Ref<Object> look_at_root;
  glm::vec3 hit_position{0.0f};
  glm::vec3 look_at_position{0.0f};
  bool collision = false;
  float distance_length = 3.0f;
  float distance_multiplier = 1.0f;
  glm::vec3 camera_offset{0.0f};
  float action_duration = 0.0f;  // real seconds from action_start
  double action_start = 0.0;

  struct SlowMotion {
    float scale = 1.0f;
    float duration = 0.0f;  // real seconds from start
    double start = 0.0;
    bool active = false;
  };
  SlowMotion slow_motion;

  glm::vec3 camera_position() const { return camera_position_; }
  // Where the camera goes; at once unless blend.
  void set_camera_position(const glm::vec3& p, bool blend);
  void set_action_duration(float real_seconds);
  void request_slow_motion(float scale, float real_seconds);
  void take_over();
  void end_action();

  void add_preset(Object& holder) { presets_.push_back(holder.ref()); }
  // The preset a new bullet takes: the authored one, or a random one.
  ActionPreset* current_preset();

  void on_frame() override;

 private:
  void glide(float real_dt);

  std::vector<Ref<Object>> presets_;
  int preset_index_ = 0;
  bool random_preset_ = false;
  bool other_time_system_ = true;
  float start_physics_step_ = 0.02f;
  float glide_rate_ = 8.0f;
  float clearance_ = 0.3f;

  glm::vec3 camera_position_{0.0f};
  bool jump_ = false;
  // Cameras switched off by a take-over, with their state before it.
  std::vector<std::pair<Ref<Component>, bool>> taken_;
};

}  // namespace hs
