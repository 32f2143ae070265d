// The input controllers that drive a WeaponHandler on the same object (or
// the one named in `handler`).
//
// KeyboardWeaponInput, each frame: fires while "Fire1" is held (and on a
// press quicker than a frame, which is never seen held), flips the
// zoom when "Fire2" is pressed, steps the zoom by the sign of "Mouse
// ScrollWheel", reloads on R, switches to the next weapon on Q, and moves
// the aim offset one unit on Z (y - 1), X (y + 1), C (x - 1) and V (x + 1).
// The virtual input feeds those buttons and axes from the mouse, the keys
// and a gamepad alike (triggers fire and scope, shoulders step the zoom).
// While it runs it asks for the pointer to be captured for looking (the
// virtual input decides when). Under a modal panel it does nothing.
//
// TouchWeaponInput: fires while its shoot button is held (or was pressed
// this frame) and runs the zoom
// toggle when its zoom button is released; the buttons are virtual buttons
// that the scene's touch button areas hold.
#pragma once

#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class WeaponHandler;

class KeyboardWeaponInput : public Component {
 public:
  static void describe(ClassBuilder<KeyboardWeaponInput>& c);
  void on_frame() override;
  void on_switched_on() override;
  void on_switched_off() override;

 private:
  WeaponHandler* handler() const;
  Ref<WeaponHandler> handler_;
  bool capture_pointer_ = true;
};

class TouchWeaponInput : public Component {
 public:
  static void describe(ClassBuilder<TouchWeaponInput>& c);
  void on_frame() override;

 private:
  Ref<WeaponHandler> handler_;
  std::string shoot_button_ = "Shoot";
  std::string zoom_button_ = "Zoom";
};

}  // namespace hs
