/*
 * Binds the canvas's authored fields and computes its scale from the window size, with each
 * scaling mode falling back to 1 when its inputs are unusable.
 */
#include "platform/ui/screen_root.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_fields.h"

namespace hs {

std::string FieldCodec<ScreenScaling>::read(const FieldValue& j, ScreenScaling& out, FieldReader&) {
  return read_named_enum<ScreenScaling>(
      j, out, {{"constant", ScreenScaling::Constant}, {"reference", ScreenScaling::Reference}, {"fit", ScreenScaling::Fit}});
}

void ScreenRoot::describe(ClassBuilder<ScreenRoot>& c) {
  c.field("sort_order", &ScreenRoot::sort_order_);
  c.field("scaling", &ScreenRoot::scaling_);
  c.field("scale_factor", &ScreenRoot::scale_factor_);
  c.field("reference_size", &ScreenRoot::reference_size_);
  c.field("match", &ScreenRoot::match_);
}

float ScreenRoot::scale_for(glm::vec2 screen) const {
  // Degenerate settings fall back to one pixel per unit rather than a zero
  // or infinite scale that would collapse or explode every widget.
  float s = 1.0f;
  if (scaling_ == ScreenScaling::Constant) {
    s = scale_factor_;
  } else if (scaling_ == ScreenScaling::Fit) {
    // For a 1920x1080 reference in a 960x1080 window the ratios are 0.5 and 1, so the scale is
    // 0.5.
    if (reference_size_.x > 0.0f && reference_size_.y > 0.0f && screen.x > 0.0f && screen.y > 0.0f)
      s = std::min(screen.x / reference_size_.x, screen.y / reference_size_.y);
  } else if (reference_size_.x > 0.0f && reference_size_.y > 0.0f && screen.x > 0.0f && screen.y > 0.0f) {
    const float m = std::clamp(match_, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / reference_size_.x);
    const float lh = std::log2(screen.y / reference_size_.y);
    // Same window with match 0.5: lw is -1 and lh is 0, giving 2^-0.5, about 0.71.
    s = std::exp2(lw + (lh - lw) * m);
  }
  // Also catches a constant factor that is zero, negative or not finite.
  return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

}  // namespace hs
