#include "kits/fps/player_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kits/touch_input/virtual_input.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/render/view_camera.h"
#include "platform/store/progress_store.h"

namespace hs {

namespace {
PlayerController::StoreAccess& store_access() {
  static PlayerController::StoreAccess access;
  return access;
}
}  // namespace

void PlayerController::set_store_access(StoreAccess access) { store_access() = std::move(access); }

void PlayerController::apply_look_settings() {
  auto* input = engine().service<VirtualInput>();
  ProgressStore* store = store_access() ? store_access()(engine()) : nullptr;
  if (!input || !store) return;
  const int stored = store->read_int(kMouseSensitivityKey);
  // 0 is a fresh game's; anything else out of range is held to the range.
  const int percent = stored == 0 ? 100 : std::clamp(stored, kMinSensitivity, kMaxSensitivity);
  VirtualInputSettings s = input->settings();
  s.mouse_look = VirtualInputSettings{}.mouse_look * float(percent) / 100.0f;
  s.invert_y = store->read_int(kInvertYKey) == 1;
  input->set_settings(s);
}

void PlayerController::describe(ClassBuilder<PlayerController>& c) {
  c.field("view", &PlayerController::view_);
  c.field("rifle_camera", &PlayerController::rifle_camera_);
  c.field("look_speed", &PlayerController::look_speed_);
  c.field("pitch_limit", &PlayerController::pitch_limit_);
  c.field("walk_speed", &PlayerController::walk_speed_);
  c.field("gravity", &PlayerController::gravity_);
  c.field("noise_degrees", &PlayerController::noise_degrees_);
  c.field("noise_rate", &PlayerController::noise_rate_);
  c.field("kick_degrees", &PlayerController::kick_degrees_);
  c.operation("hide_rifle", &PlayerController::hide_rifle);
}

// Zero when the object carries no CharacterMover.
glm::vec3 PlayerController::velocity() const {
  if (auto* body = object().get<CharacterMover>()) return body->velocity();
  return glm::vec3(0.0f);
}

// The argument is the camera's new state: false hides the rifle, true brings it back.
void PlayerController::hide_rifle(bool visible) {
  if (ViewCamera* cam = rifle_camera_.get()) cam->set_enabled(visible);
}

void PlayerController::face(float yaw_degrees, float pitch_degrees) {
  yaw_ = yaw_degrees;
  pitch_ = glm::clamp(pitch_degrees, -pitch_limit_, pitch_limit_);
  // Writing at once also updates the remembered rotations, so the next frame does not take this
  // turn for an outside one.
  apply_view();
}

void PlayerController::on_start() {
  apply_look_settings();
  const glm::vec3 f = transform().forward();
  yaw_ = glm::degrees(std::atan2(f.x, f.z));
  written_body_ = transform().rotation();
  if (Object* v = view_.get()) written_view_ = v->transform().local_rotation();
  adopt_outside_turn();
  apply_view();
}

// A turn written by someone else since our last frame: keep where the view
// now points, as heading on the body and pitch on the view.
void PlayerController::adopt_outside_turn() {
  Object* v = view_.get();
  const bool body_moved = transform().rotation() != written_body_;
  const bool view_moved = v && v->transform().local_rotation() != written_view_;
  if (!body_moved && !view_moved) return;
  const glm::vec3 f = v ? v->transform().forward() : transform().forward();
  yaw_ = glm::degrees(std::atan2(f.x, f.z));
  // A turn of the body alone changes the heading and leaves pitch_ as it was.
  if (view_moved) {
    // Take the kick, roll and noise out again: they are ours, not the aim.
    pitch_ = glm::degrees(std::asin(glm::clamp(-f.y, -1.0f, 1.0f))) + kick * kick_degrees_;
    pitch_ = glm::clamp(pitch_, -pitch_limit_, pitch_limit_);
  }
}

void PlayerController::apply_view() {
  // The body turns in world space: its parent, if any, is a placement.
  transform().set_rotation(glm::angleAxis(glm::radians(yaw_), glm::vec3(0, 1, 0)));
  written_body_ = transform().rotation();
  Object* v = view_.get();
  if (!v) return;
  const glm::vec3 euler(pitch_ - kick * kick_degrees_ + noise_.x + roll_offset.x, noise_.y + roll_offset.y, roll_offset.z);
  v->transform().set_local_euler(euler);
  written_view_ = v->transform().local_rotation();
}

// The sway moves once every frame hook has run: the view a frame's hooks
// see (the aim reader's words, the rifle's shot) is the view the player
// last saw, and the new sway is what the next picture shows.
void PlayerController::on_after_frame() {
  glm::vec3 noise(0.0f);
  if (scope_noise) {
    const float t = float(engine().clock().game_time()) * noise_rate_ * 6.2831853f;
    noise = glm::vec3(std::sin(t) * 0.6f + std::sin(t * 2.3f) * 0.4f, std::cos(t * 0.7f) * 0.6f + std::sin(t * 1.9f) * 0.4f,
                      0.0f) *
            noise_degrees_;
  }
  if (noise == noise_) return;
  noise_ = noise;
  adopt_outside_turn();
  apply_view();
}

void PlayerController::on_frame() {
  // Must come before the input is added and apply_view runs, or the outside turn would be
  // overwritten.
  adopt_outside_turn();
  const double dt = engine().clock().game_delta();
  turn_delta_ = glm::vec2(0.0f);
  strafe_ = glm::vec2(0.0f);
  if (auto* input = engine().service<VirtualInput>()) {
    // x about the right axis (pitch, positive down), y about the vertical (yaw).
    turn_delta_ = glm::vec2(-input->axis(VirtualInput::kMouseY) * sensitivity.y,
                            input->axis(VirtualInput::kMouseX) * sensitivity.x) *
                  look_speed_;
    strafe_ = glm::vec2(input->axis(VirtualInput::kHorizontal), input->axis(VirtualInput::kVertical));
  }
  yaw_ += turn_delta_.y;
  pitch_ = glm::clamp(pitch_ + turn_delta_.x, -pitch_limit_, pitch_limit_);

  // Not scaled by dt: a kick of 1 goes to 0.95, then 0.9025.
  kick -= kick / 20.0f;
  // The clamp stops a long frame from overshooting zero: a dt of 0.5 would give 1.5 and is held at
  // 1.
  roll_offset = glm::mix(roll_offset, glm::vec3(0.0f), glm::clamp(float(3.0 * dt), 0.0f, 1.0f));
  apply_view();

  if (auto* body = object().get<CharacterMover>()) {
    // Fall speed counts positive downwards and starts again from 0 on the ground.
    fall_speed_ = body->is_grounded() ? 0.0f : fall_speed_ + gravity_ * float(dt);
    // The body is turned about the vertical alone, so looking up or down does not slow the walk.
    const glm::vec3 walk = (transform().right() * strafe_.x + transform().forward() * strafe_.y) * walk_speed_;
    body->move((walk + glm::vec3(0.0f, -fall_speed_, 0.0f)) * float(dt));
  }
}

}  // namespace hs
