// PlayerController: the player's body and view in a first-person rig.
//
// It sits on the rig's root, which carries the character body (a
// CharacterMover). The look axes "Mouse X" and "Mouse Y" turn the body
// about the vertical (yaw) and the view object about its right axis
// (pitch); "Horizontal" and "Vertical" walk the body. A weapon reads and
// feeds the rest: two look sensitivity multipliers, a kick that raises the
// view and decays by a twentieth of itself each frame, a roll offset (euler
// degrees) that eases back to zero at three times the frame time, a slow
// scope noise that a raised scope switches on, and hide_rifle, which
// switches the rifle-model camera. The noise moves on after the frame's
// hooks, so a shot in a frame leaves along the sway the last picture showed.
//
// A view turned from outside (a script aiming the camera) is taken over at
// the next frame: its heading goes to the body and its pitch stays, so the
// controller never undoes the turn.
//
// The player's own look settings come from the progress store when the
// controller starts: "MouseSensitivity" (a percentage of the mouse's look
// speed, 25 to 400; 0, the fresh value, is 100) and "InvertY" (1 turns the
// vertical look over, for every device). The kit knows no game code, so
// the game hands it the way to its store (`set_store_access`); without one
// the defaults hold.
//
// Authored fields: view (the view object, usually the camera), rifle_camera,
// look_speed (degrees per look-axis unit), pitch_limit (degrees up and
// down), walk_speed, gravity, noise_degrees, noise_rate.
#pragma once

#include <functional>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/view_camera.h"

namespace hs {

class CharacterMover;
class ProgressStore;
class ViewCamera;

class PlayerController : public Component {
 public:
  static constexpr std::string_view kMouseSensitivityKey = "MouseSensitivity";
  static constexpr std::string_view kInvertYKey = "InvertY";
  static constexpr int kMinSensitivity = 25;
  static constexpr int kMaxSensitivity = 400;
  // The store the look settings are kept in, or nullptr when there is none.
  using StoreAccess = std::function<ProgressStore*(Engine&)>;
  static void set_store_access(StoreAccess access);

  static void describe(ClassBuilder<PlayerController>& c);

  // What a weapon sets and reads.
  glm::vec2 sensitivity{1.0f, 1.0f};
  bool scope_noise = false;
  float kick = 0.0f;
  glm::vec3 roll_offset{0.0f};

  glm::vec3 velocity() const;
  // Degrees turned this frame (x about the right axis, positive down; y
  // about the vertical), and the walk input (x strafe, y forward).
  glm::vec2 turn_delta() const { return turn_delta_; }
  glm::vec2 strafe() const { return strafe_; }
  void hide_rifle(bool visible);

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // Faces a heading and pitch (degrees; positive pitch looks down).
  void face(float yaw_degrees, float pitch_degrees);

  Object* view() const { return view_.get(); }
  void set_view(Object* v) { view_ = Ref<Object>(v); }
  ViewCamera* rifle_camera() const { return rifle_camera_.get(); }
  void set_rifle_camera(ViewCamera* c) { rifle_camera_ = Ref<ViewCamera>(c); }
  float look_speed() const { return look_speed_; }

  void on_start() override;
  void on_frame() override;
  void on_after_frame() override;

 private:
  void adopt_outside_turn();
  // Hands the stored mouse sensitivity and invert-Y to the virtual input.
  void apply_look_settings();
  void apply_view();

  Ref<Object> view_;
  Ref<ViewCamera> rifle_camera_;
  float look_speed_ = 2.0f;
  float pitch_limit_ = 80.0f;
  float walk_speed_ = 3.0f;
  float gravity_ = 9.81f;
  float noise_degrees_ = 0.25f;
  float noise_rate_ = 0.6f;
  float kick_degrees_ = 0.4f;  // view pitch per unit of kick
  glm::vec3 noise_{0.0f};      // the scope's sway the view shows (euler degrees)

  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
  float fall_speed_ = 0.0f;
  glm::vec2 turn_delta_{0.0f};
  glm::vec2 strafe_{0.0f};
  glm::quat written_view_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat written_body_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace hs
