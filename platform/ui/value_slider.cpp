/*
 * Holds a number within a range and keeps the fill and handle widgets in step with it. Every value
 * stored or read through the methods here passes through constrain. normalized turns the value
 * into a 0..1 fraction for place_parts, and value_at goes the other way, from a pointer position
 * to a value. Only set_value runs the bindings.
 */
#include "platform/ui/value_slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_fields.h"

namespace hs {

std::string FieldCodec<SliderDirection>::read(const FieldValue& j, SliderDirection& out, FieldReader&) {
  return read_named_enum<SliderDirection>(j, out,
                                          {{"left_to_right", SliderDirection::LeftToRight},
                                           {"right_to_left", SliderDirection::RightToLeft},
                                           {"bottom_to_top", SliderDirection::BottomToTop},
                                           {"top_to_bottom", SliderDirection::TopToBottom}});
}

void ValueSlider::describe(ClassBuilder<ValueSlider>& c) {
  c.field("min", &ValueSlider::min_);
  c.field("max", &ValueSlider::max_);
  c.field("value", &ValueSlider::value_);
  c.field("whole_numbers", &ValueSlider::whole_numbers_);
  c.field("interactable", &ValueSlider::interactable_);
  c.field("direction", &ValueSlider::direction_);
  c.field("fill", &ValueSlider::fill_);
  c.field("handle", &ValueSlider::handle_);
  c.field("on_value_changed", &ValueSlider::on_value_changed_);
  c.operation("set_value", &ValueSlider::set_value);
  c.operation("set_interactable", &ValueSlider::set_interactable);
}

// A reversed range (max below min) reads as the one range both name.
float ValueSlider::constrain(float v) const {
  const float lo = std::min(min_, max_);
  const float hi = std::max(min_, max_);
  // std::clamp would let NaN through, since its comparisons are all false.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (whole_numbers_) {
    v = std::round(v);
    // Rounding may leave a fractional range; stay inside it.
    if (v < lo) v = std::ceil(lo);
    // With the range 0.4 to 2.6, 2.6 rounds to 3 and comes back to 2, while 0.4 rounds to 0 and
    // goes up to 1.
    if (v > hi) v = std::floor(hi);
    if (v < lo) v = lo;  // a range with no whole number in it
  }
  return v;
}

void ValueSlider::set_range(float min, float max) {
  min_ = min;
  max_ = max;
  // The stored value itself is cut: narrowing 0..10 to 0..5 turns 8 into 5, and widening again
  // does not restore it.
  value_ = constrain(value_);
  place_parts();
}

void ValueSlider::set_whole_numbers(bool on) {
  whole_numbers_ = on;
  value_ = constrain(value_);
  place_parts();
}

float ValueSlider::value() const { return constrain(value_); }

void ValueSlider::set_value(float v) {
  const float before = value();
  value_ = constrain(v);
  // Compared after constraining, so pushing past the end of the range again runs nothing. This
  // also ends the recursion when a binding sets the same value back.
  if (value_ == before) return;
  place_parts();
  // Runs last, so a binding that reads the slider finds the new value and the parts already
  // placed.
  run_bindings(on_value_changed_, object(), Value(value_));
}

float ValueSlider::normalized() const {
  const float lo = std::min(min_, max_);
  const float hi = std::max(min_, max_);
  // An empty range would divide by zero, so it counts as the start.
  return hi > lo ? (value() - lo) / (hi - lo) : 0.0f;
}

float ValueSlider::value_at(glm::vec2 p, const ScreenBox& box) const {
  const glm::vec2 size = box.size();
  float t = 0.0f;
  switch (direction_) {
    case SliderDirection::LeftToRight:
      t = size.x > 0.0f ? (p.x - box.min.x) / size.x : 0.0f;
      break;
    case SliderDirection::RightToLeft:
      t = size.x > 0.0f ? (box.max.x - p.x) / size.x : 0.0f;
      break;
    case SliderDirection::BottomToTop:
      // Screen y grows downwards, so this measures up from the bottom edge: in a box from y 100 to
      // 300, a pointer at 250 gives 50 / 200 = 0.25.
      t = size.y > 0.0f ? (box.max.y - p.y) / size.y : 0.0f;
      break;
    case SliderDirection::TopToBottom:
      t = size.y > 0.0f ? (p.y - box.min.y) / size.y : 0.0f;
      break;
  }
  // A drag beyond the rectangle holds at the nearest end.
  t = std::clamp(t, 0.0f, 1.0f);
  const float lo = std::min(min_, max_);
  const float hi = std::max(min_, max_);
  return constrain(lo + (hi - lo) * t);
}

void ValueSlider::add_binding(Object& target, std::string component, std::string operation) {
  on_value_changed_.push_back({Ref<Object>(&target), std::move(component), std::move(operation), {}});
}

void ValueSlider::place_parts() const {
  const float t = normalized();
  // Changes the anchors along the slider's axis only; those across it stay as authored.
  auto set = [&](WidgetRect& r, float from, float to) {
    glm::vec2 a0 = r.anchor_min(), a1 = r.anchor_max();
    switch (direction_) {
      case SliderDirection::LeftToRight:
        a0.x = from, a1.x = to;
        break;
      case SliderDirection::RightToLeft:
        // Mirrored, with the ends swapped to keep min below max: a fill of 0 to 0.25 gets anchors
        // 0.75 to 1.
        a0.x = 1.0f - to, a1.x = 1.0f - from;
        break;
      case SliderDirection::BottomToTop:
        a0.y = 1.0f - to, a1.y = 1.0f - from;
        break;
      case SliderDirection::TopToBottom:
        a0.y = from, a1.y = to;
        break;
    }
    r.set_anchors(a0, a1);
  };
  if (Object* f = fill_.get())
    if (WidgetRect* r = f->get<WidgetRect>()) set(*r, 0.0f, t);
  // Equal anchors pin the handle to a point instead of stretching it.
  if (Object* h = handle_.get())
    if (WidgetRect* r = h->get<WidgetRect>()) set(*r, t, t);
}

void ValueSlider::on_create() {
  // Brings an authored value into range without running the bindings.
  value_ = constrain(value_);
  place_parts();
}

}  // namespace hs
