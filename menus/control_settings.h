// ControlSettings: the settings rows a player keeps between runs, each in
// its progress-store key: the bullet camera on or off ("BulletCameraOff"),
// the mouse sensitivity as a percentage ("MouseSensitivity", 0 reads as
// 100 %), inverted vertical look ("InvertY") and the aim mark's colours
// ("AimMarkColours": green, or the colour-blind-safe cyan and yellow).
//
// Each row's label says the current state ("BULLET CAMERA ON"); the rows
// are read back from the store each time the panel is shown. The hunt reads
// the same keys when it starts.
#pragma once

#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"

namespace hs {

class ControlSettings : public Component {
 public:
  // The sensitivity slider steps in 25 % from 25 % to 400 %.
  static constexpr int kSensitivityStep = 25;
  static constexpr int kDefaultSensitivity = 100;

  Ref<TextLabel> BulletCameraText;
  Ref<TextLabel> InvertYText;
  Ref<TextLabel> AimMarkText;
  Ref<TextLabel> SensitivityText;
  Ref<ValueSlider> SensitivitySlider;

  void on_switched_on() override;

  void BulletCameraFun();
  void InvertYFun();
  void AimMarkFun();
  void SensitivityFun();

  // What each row reads for a stored value.
  static std::string bullet_camera_label(int32_t off);
  static std::string invert_y_label(int32_t on);
  static std::string aim_mark_label(int32_t pair);
  static std::string sensitivity_label(int32_t percent);
  // The stored percentage, 0 meaning the default.
  static int32_t sensitivity_percent(int32_t stored);

  static void describe(ClassBuilder<ControlSettings>& c);

 private:
  void toggle(std::string_view key);
  void refresh();
  bool refreshing_ = false;
};

}  // namespace hs
