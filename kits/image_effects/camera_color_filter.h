// CameraColorFilter: the switch a game flips for a coloured look on a
// camera (the infrared view). Switched on, it switches on the renderer's
// ColorFilter on its object (adding one with the default ramp when there is
// none) and fades its strength in from 0 over `fade_seconds` of real time;
// switched off, it switches the filter off. `heat` is handed to the filter:
// a thermal view keys its ramp on heat, so the quarry reads hot against a
// cold, dark land whether it stands on grass, snow or sand.
//
// Authored fields: strength (0..1), fade_seconds, heat (0..1).
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class ColorFilter;

class CameraColorFilter : public Component {
 public:
  static void describe(ClassBuilder<CameraColorFilter>& c);

  float strength() const { return strength_; }
  void set_strength(float s) { strength_ = s; }

  void on_switched_on() override;
  void on_switched_off() override;
  void on_frame() override;

 private:
  ColorFilter& filter();

  float strength_ = 1.0f;
  float fade_seconds_ = 0.25f;
  float heat_ = 0.0f;
  float faded_ = 0.0f;  // real seconds since switched on
};

}  // namespace hs
