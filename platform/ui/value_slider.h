// ValueSlider: a value between a minimum and a maximum that the player
// drags along the slider's rectangle.
//
// Pressing anywhere on the slider (its images or its children's) jumps the
// value to the pointer and drags it from there until the release. With
// whole_numbers on, the value only takes whole numbers, whether dragged or
// set from code. Every change of the value, from the pointer or from code,
// runs the value-changed bindings with the new value as their argument. An
// optional fill child stretches from the start to the value and an optional
// handle child sits at the value. A non-interactable slider takes the press
// and does not move.
//
// Authored fields: min, max, value, whole_numbers, interactable, direction
// ("left_to_right", "right_to_left", "bottom_to_top", "top_to_bottom"),
// fill, handle (objects with a WidgetRect), on_value_changed (a list of
// operation bindings). Operations: set_value, set_interactable.
#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/ui/operation_binding.h"
#include "platform/ui/widget_rect.h"

namespace hs {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct FieldCodec<SliderDirection> {
  static std::string read(const FieldValue& j, SliderDirection& out, FieldReader&);
  static void remap(SliderDirection&, const RefRemap&) {}
};

class ValueSlider : public Component {
 public:
  static void describe(ClassBuilder<ValueSlider>& c);

  float min_value() const { return min_; }
  float max_value() const { return max_; }
  // Sets the range and brings the value into it (quietly: the value does
  // not count as changed by the player or by code).
  void set_range(float min, float max);
  bool whole_numbers() const { return whole_numbers_; }
  void set_whole_numbers(bool on);
  SliderDirection direction() const { return direction_; }
  void set_direction(SliderDirection d) { direction_ = d; }
  bool interactable() const { return interactable_; }
  void set_interactable(bool on) { interactable_ = on; }

  // The value, within the range and whole when asked (a value authored out
  // of range reads clamped).
  float value() const;
  // Clamps (and rounds), then runs the bindings when the value changed.
  void set_value(float v);
  // The value's place in the range, 0..1.
  float normalized() const;
  // The value the slider takes for a pointer at this screen point, given
  // the slider's rectangle.
  float value_at(glm::vec2 point, const ScreenBox& box) const;

  std::vector<OperationBinding>& on_value_changed() { return on_value_changed_; }
  void add_binding(Object& target, std::string component, std::string operation);
  void set_fill(Object* o) { fill_ = Ref<Object>(o); }
  void set_handle(Object* o) { handle_ = Ref<Object>(o); }

  // Moves the fill and handle children to the value.
  void place_parts() const;

  void on_create() override;

 private:
  float constrain(float v) const;

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool whole_numbers_ = false;
  bool interactable_ = true;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<Object> fill_;
  Ref<Object> handle_;
  std::vector<OperationBinding> on_value_changed_;
};

}  // namespace hs
