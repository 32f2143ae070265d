// PushButton: a widget that runs its click bindings when the player presses
// and releases the pointer on it.
//
// The pointer reaches a button through the images and texts of its object
// and children that catch the pointer. A non-interactable button still
// takes the press (whatever lies under it gets nothing) but runs nothing.
// Its state tints its target image (its own object's image when none is
// named): normal, highlighted while the mouse is over it, pressed while
// held, disabled while not interactable; the tint multiplies the image's
// own colour.
//
// Authored fields: interactable, target_image, normal_color,
// highlighted_color, pressed_color, disabled_color, on_click (a list of
// operation bindings). Operations: click (as a player's click would),
// set_interactable.
#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/ui/operation_binding.h"
#include "platform/ui/ui_fields.h"
#include "platform/ui/widget_image.h"

namespace hs {

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class PushButton : public Component {
 public:
  static void describe(ClassBuilder<PushButton>& c);

  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }
  std::vector<OperationBinding>& on_click() { return on_click_; }
  void add_binding(Object& target, std::string component, std::string operation, Value argument = {});

  // Runs the click bindings when interactable; returns whether it did.
  bool click();

  // The image the state tint goes to: target_image, else the own object's.
  WidgetImage* target_image() const;
  ButtonState state() const;
  glm::vec4 state_color() const;
  void set_state_color(ButtonState s, glm::vec4 c);

  // Set by the pointer events each frame.
  void set_pointer_state(bool hovered, bool held) {
    hovered_ = hovered;
    held_ = held;
  }

  void on_switched_off() override;

 private:
  void click_operation() { click(); }

  bool interactable_ = true;
  Ref<WidgetImage> target_image_;
  Color normal_color_{glm::vec4(1.0f)};
  Color highlighted_color_{glm::vec4(0.96f, 0.96f, 0.96f, 1.0f)};
  Color pressed_color_{glm::vec4(0.78f, 0.78f, 0.78f, 1.0f)};
  Color disabled_color_{glm::vec4(0.78f, 0.78f, 0.78f, 0.5f)};
  std::vector<OperationBinding> on_click_;
  bool hovered_ = false;
  bool held_ = false;
};

}  // namespace hs
