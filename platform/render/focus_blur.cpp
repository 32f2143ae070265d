// FocusBlur: fields.
#include "platform/render/focus_blur.h"

namespace hs {

// Ties the authored names to members; renaming a string here breaks files using it.
void FocusBlur::describe(ClassBuilder<FocusBlur>& c) {
  c.field("focus_distance", &FocusBlur::focus_distance_);
  c.field("focus_range", &FocusBlur::focus_range_);
  c.field("max_radius", &FocusBlur::max_radius_);
}

}  // namespace hs
