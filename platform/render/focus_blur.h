// FocusBlur: a post effect on the camera of its object. What lies at
// `focus_distance` metres from the camera stays sharp; the blur grows with
// the distance from that plane, reaching `max_radius` pixels `focus_range`
// metres away from it. Switched on and off with the component.
//
// Authored fields: focus_distance, focus_range, max_radius.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class FocusBlur : public Component {
 public:
  static void describe(ClassBuilder<FocusBlur>& c);

  float focus_distance() const { return focus_distance_; }
  void set_focus_distance(float d) { focus_distance_ = d; }
  float focus_range() const { return focus_range_; }
  void set_focus_range(float r) { focus_range_ = r; }
  float max_radius() const { return max_radius_; }
  void set_max_radius(float px) { max_radius_ = px; }

 private:
  float focus_distance_ = 10.0f;
  float focus_range_ = 10.0f;
  float max_radius_ = 6.0f;
};

}  // namespace hs
