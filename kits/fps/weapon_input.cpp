/*
 * Turns the frame's virtual buttons, wheel axis and a few raw keys into calls on a WeaponHandler.
 * Both components look the handler up again each frame, the authored reference first and the
 * object's parents second, and their frame step ends early without it or without the VirtualInput
 * service. VirtualInput has to settle its buttons before these run, because a press or release
 * edge lasts one frame.
 */
#include "kits/fps/weapon_input.h"

#include "kits/fps/weapon_handler.h"
#include "kits/touch_input/virtual_input.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"

namespace hs {

void KeyboardWeaponInput::describe(ClassBuilder<KeyboardWeaponInput>& c) {
  c.field("handler", &KeyboardWeaponInput::handler_);
  c.field("capture_pointer", &KeyboardWeaponInput::capture_pointer_);
}

WeaponHandler* KeyboardWeaponInput::handler() const {
  if (WeaponHandler* h = handler_.get()) return h;
  return object().get_in_parents<WeaponHandler>();
}

void KeyboardWeaponInput::on_switched_on() {
  // This only states a wish; VirtualInput::update_capture does the capturing, on a mouse press
  // outside the widgets.
  if (auto* input = engine().service<InputState>(); input && capture_pointer_) input->want_pointer_capture(true);
}

void KeyboardWeaponInput::on_switched_off() {
  if (auto* input = engine().service<InputState>(); input && capture_pointer_) input->want_pointer_capture(false);
}

void KeyboardWeaponInput::on_frame() {
  WeaponHandler* h = handler();
  auto* v = engine().service<VirtualInput>();
  if (!h || !v) return;
  // Nothing behind a panel: the virtual input holds no button there, and the
  // rifle's keys wait too.
  if (v->modal()) return;
  // A click quicker than a frame is pressed and released at once, never held.
  if (v->button_held(VirtualInput::kFire1) || v->button_pressed(VirtualInput::kFire1)) h->fire();
  if (v->button_pressed(VirtualInput::kFire2)) h->zoom_flip();
  const float wheel = v->axis(VirtualInput::kScrollWheel);
  // Only the sign counts: a wheel axis of 0.3 in one frame still moves the zoom by one step.
  if (wheel > 0.0f) h->zoom_step(1);
  if (wheel < 0.0f) h->zoom_step(-1);
  auto* keys = engine().service<InputState>();
  if (!keys) return;
  if (keys->key_pressed("R")) h->reload();
  if (keys->key_pressed("Q")) h->switch_next();
  if (keys->key_pressed("Z")) h->aim_offset(0.0f, -1.0f);
  if (keys->key_pressed("X")) h->aim_offset(0.0f, 1.0f);
  if (keys->key_pressed("C")) h->aim_offset(-1.0f, 0.0f);
  if (keys->key_pressed("V")) h->aim_offset(1.0f, 0.0f);
}

void TouchWeaponInput::describe(ClassBuilder<TouchWeaponInput>& c) {
  c.field("handler", &TouchWeaponInput::handler_);
  c.field("shoot_button", &TouchWeaponInput::shoot_button_);
  c.field("zoom_button", &TouchWeaponInput::zoom_button_);
}

void TouchWeaponInput::on_frame() {
  WeaponHandler* h = handler_ ? handler_.get() : object().get_in_parents<WeaponHandler>();
  auto* v = engine().service<VirtualInput>();
  if (!h || !v) return;
  if (v->button_held(shoot_button_) || v->button_pressed(shoot_button_)) h->fire();
  // Acting on the release edge toggles once per touch, however long the button was held.
  if (v->button_released(zoom_button_)) h->zoom_toggle();
}

}  // namespace hs
