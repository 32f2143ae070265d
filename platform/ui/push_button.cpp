/*
 * Runs a list of bindings on a click and picks a tint from the pointer's state. The pointer
 * service sets the hovered and held flags and calls click; state() derives the visible state from
 * those flags and interactable_ on each request, so there is no stored state to keep in step.
 */
#include "platform/ui/push_button.h"

namespace hs {

// Scene files and bindings refer to these strings, so renaming one breaks the data that uses it.
void PushButton::describe(ClassBuilder<PushButton>& c) {
  c.field("interactable", &PushButton::interactable_);
  c.field("target_image", &PushButton::target_image_);
  c.field("normal_color", &PushButton::normal_color_);
  c.field("highlighted_color", &PushButton::highlighted_color_);
  c.field("pressed_color", &PushButton::pressed_color_);
  c.field("disabled_color", &PushButton::disabled_color_);
  c.field("on_click", &PushButton::on_click_);
  c.operation("click", &PushButton::click_operation);
  c.operation("set_interactable", &PushButton::set_interactable);
}

void PushButton::add_binding(Object& target, std::string component, std::string operation, Value argument) {
  on_click_.push_back({Ref<Object>(&target), std::move(component), std::move(operation), std::move(argument)});
}

// True means the button accepted the click, even if the list is empty or a binding failed. No
// override is passed, so each binding uses its own argument.
bool PushButton::click() {
  if (!interactable_) return false;
  run_bindings(on_click_, object());
  return true;
}

WidgetImage* PushButton::target_image() const {
  if (WidgetImage* t = target_image_.get()) return t;
  return object().get<WidgetImage>();
}

ButtonState PushButton::state() const {
  // The order matters: disabled wins over any pointer state, and a button held with the pointer
  // off it falls through to Normal.
  if (!interactable_) return ButtonState::Disabled;
  if (held_ && hovered_) return ButtonState::Pressed;
  if (hovered_) return ButtonState::Highlighted;
  return ButtonState::Normal;
}

glm::vec4 PushButton::state_color() const {
  switch (state()) {
    case ButtonState::Normal:
      return normal_color_.rgba;
    case ButtonState::Highlighted:
      return highlighted_color_.rgba;
    case ButtonState::Pressed:
      return pressed_color_.rgba;
    case ButtonState::Disabled:
      return disabled_color_.rgba;
  }
  return normal_color_.rgba;
}

void PushButton::set_state_color(ButtonState s, glm::vec4 c) {
  switch (s) {
    case ButtonState::Normal:
      normal_color_.rgba = c;
      break;
    case ButtonState::Highlighted:
      highlighted_color_.rgba = c;
      break;
    case ButtonState::Pressed:
      pressed_color_.rgba = c;
      break;
    case ButtonState::Disabled:
      disabled_color_.rgba = c;
      break;
  }
}

// A button hidden mid-press shows its normal state when it comes back.
void PushButton::on_switched_off() { hovered_ = held_ = false; }

}  // namespace hs
