/*
 * Drives the ColorFilter on its own object: switching on finds or adds it and sets the starting
 * strength, each frame raises that strength linearly, and switching off disables the filter but
 * leaves it on the object.
 */
#include "kits/image_effects/camera_color_filter.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/color_filter.h"

namespace hs {

void CameraColorFilter::describe(ClassBuilder<CameraColorFilter>& c) {
  c.field("strength", &CameraColorFilter::strength_);
  c.field("fade_seconds", &CameraColorFilter::fade_seconds_);
  c.field("heat", &CameraColorFilter::heat_);
}

ColorFilter& CameraColorFilter::filter() {
  if (auto* f = object().get<ColorFilter>()) return *f;
  return object().add<ColorFilter>();
}

void CameraColorFilter::on_switched_on() {
  faded_ = 0.0f;
  ColorFilter& f = filter();
  f.set_strength(fade_seconds_ > 0.0f ? 0.0f : strength_);
  f.set_heat(heat_);
  f.set_enabled(true);
}

void CameraColorFilter::on_switched_off() {
  if (auto* f = object().get<ColorFilter>()) f->set_enabled(false);
}

void CameraColorFilter::on_frame() {
  faded_ += float(engine().clock().real_delta());
  // With a fade of 0.25 s, 0.1 s gives a share of 0.4; a fade of zero or less skips the division.
  const float share = fade_seconds_ > 0.0f ? std::min(1.0f, faded_ / fade_seconds_) : 1.0f;
  if (auto* f = object().get<ColorFilter>()) f->set_strength(strength_ * share);
}

}  // namespace hs
