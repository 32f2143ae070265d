/*
 * Runs a short camera action on real time, so slow motion doesn't stretch it. Presets set the
 * goal, look point and duration and call take_over; on_frame then ends the action when its time is
 * up, eases the time scale, and glides the camera. Slow motion keeps its own timer and can outlast
 * the action.
 */
#include "kits/action_camera/action_camera.h"

#include <cmath>

#include "kits/action_camera/action_preset.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/view_camera.h"

namespace hs {

void ActionCamera::describe(ClassBuilder<ActionCamera>& c) {
  c.field("presets", &ActionCamera::presets_);
  c.field("preset_index", &ActionCamera::preset_index_);
  c.field("random_preset", &ActionCamera::random_preset_);
  c.field("distance_length", &ActionCamera::distance_length);
  c.field("other_time_system", &ActionCamera::other_time_system_);
  c.field("start_physics_step", &ActionCamera::start_physics_step_);
  c.field("glide_rate", &ActionCamera::glide_rate_);
  c.field("clearance", &ActionCamera::clearance_);
  c.operation("end_action", &ActionCamera::end_action);
}

ActionPreset* ActionCamera::current_preset() {
  if (presets_.empty()) return nullptr;
  int i = preset_index_;
  if (random_preset_) i = engine().random().range(0, int(presets_.size()));
  // Covers an authored index outside the list; the bullet then gets no preset.
  if (i < 0 || size_t(i) >= presets_.size()) return nullptr;
  Object* o = presets_[size_t(i)].get();
  return o ? o->get<ActionPreset>() : nullptr;
}

void ActionCamera::set_camera_position(const glm::vec3& p, bool blend) {
  camera_position_ = p;
  // The flag stays set after the move below, so the next glide also places the camera at once,
  // this time with the collision check applied.
  jump_ = !blend;
  if (jump_) transform().set_position(p);
}

void ActionCamera::set_action_duration(float real_seconds) {
  action_duration = real_seconds;
  // Each call restarts the timer, so a strike during a chase gets its full duration.
  action_start = engine().clock().real_time();
}

void ActionCamera::request_slow_motion(float scale, float real_seconds) {
  slow_motion = {scale, real_seconds, engine().clock().real_time(), true};
}

void ActionCamera::take_over() {
  in_action = true;
  ViewCamera* own = object().get<ViewCamera>();
  for (ViewCamera* c : engine().find_all<ViewCamera>(true)) {
    if (c == own) continue;
    bool known = false;
    for (auto& [r, was] : taken_) known |= r.get() == c;
    // A camera already in the list keeps its first recorded state. Recording it again on a second
    // take-over would store it as disabled, and end_action would leave it off.
    if (!known) taken_.push_back({c->ref(), c->enabled()});
    c->set_enabled(false);
  }
  if (own) own->set_enabled(true);
  object().set_shown(true);
}

void ActionCamera::end_action() {
  in_action = false;
  look_target.reset();
  follow = false;
  detected = false;
  target_hit = false;
  if (ViewCamera* own = object().get<ViewCamera>()) own->set_enabled(false);
  for (auto& [r, was] : taken_)
    if (Component* c = r.get()) c->set_enabled(was);
  // Emptied so that the next take-over records the cameras' states afresh.
  taken_.clear();
}

void ActionCamera::glide(float real_dt) {
  Transform& t = transform();
  glm::vec3 goal = camera_position_;
  const Object* target = look_target.get();
  const glm::vec3 look = target ? target->transform().position() : look_at_position;
  if (collision) {
    // Stay on the near side of whatever stands between the look point and the goal.
    if (auto* physics = engine().service<PhysicsWorld>()) {
      // The ray runs from the look point outward: with the goal 5 away, a hit at 3 and a clearance
      // of 0.3, the camera stops at 2.7. The length test below avoids dividing by zero.
      const glm::vec3 d = goal - look;
      const float len = glm::length(d);
      if (len > 1e-4f)
        if (auto hit = physics->raycast(look, d / len, len)) goal = look + d / len * std::max(0.0f, hit->distance - clearance_);
    }
  }
  if (jump_) {
    t.set_position(goal);
    jump_ = false;
  } else {
    // At a rate of 8, a 0.05 s frame covers 40% of the remaining way; the clamp keeps a frame
    // longer than 0.125 s from overshooting.
    t.set_position(glm::mix(t.position(), goal, glm::clamp(glide_rate_ * real_dt, 0.0f, 1.0f)));
  }
  if (glm::length(look - t.position()) > 1e-4f) t.look_at(look);
}

void ActionCamera::on_frame() {
  Clock& clock = engine().clock();
  const double now = clock.real_time();
  if (in_action && now - action_start >= action_duration) end_action();
  TimeKeeper& time = engine().time();
  // With another time system in charge, the camera touches the scale only during a request. While
  // a stronger claim overrules it, the expiry test below waits too.
  if ((slow_motion.active || !other_time_system_) && !time.overruled(TimeClaim::kSlow)) {
    const double from = time.claimed(TimeClaim::kSlow);
    // From 1 toward 0.015 this gives 0.5075, then about 0.261; the steps go by frame, not by
    // elapsed time.
    const double s = from + (slow_motion.scale - from) * 0.5;
    // Eased back to full speed, the camera lets go of the time.
    if (!slow_motion.active && std::abs(s - 1.0) < 1e-3) time.release(TimeClaim::kSlow);
    else time.request(TimeClaim::kSlow, s);
    if (slow_motion.active && now - slow_motion.start >= slow_motion.duration) {
      slow_motion.active = false;
      slow_motion.scale = 1.0f;
    }
  }
  if (in_action) glide(float(clock.real_delta()));
}

}  // namespace hs
