// ColorFilter: fields.
#include "platform/render/color_filter.h"

#include <algorithm>

namespace hs {

void ColorFilter::describe(ClassBuilder<ColorFilter>& c) {
  c.field("ramp", &ColorFilter::ramp_);
  c.field("tint", &ColorFilter::tint_);
  c.field("strength", &ColorFilter::strength_);
  c.field("heat", &ColorFilter::heat_);
}

void ColorFilter::set_ramp(std::vector<glm::vec3> ramp) {
  // Keeps the first kMaxRamp colours, the dark end, and drops the rest: ten colours given leave
  // the first eight. An empty ramp is stored as it is.
  if (ramp.size() > kMaxRamp) ramp.resize(kMaxRamp);
  ramp_ = std::move(ramp);
}

void ColorFilter::set_strength(float s) { strength_ = std::clamp(s, 0.0f, 1.0f); }
void ColorFilter::set_heat(float h) { heat_ = std::clamp(h, 0.0f, 1.0f); }

}  // namespace hs
