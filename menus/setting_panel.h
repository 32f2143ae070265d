// SettingPanel_MQ: the settings panel. The quality slider picks the quality
// level (the slider's value truncated toward zero); the sound button
// switches all audio off and on through the global audio pause; the music
// button only flips its flag. Nothing here is saved.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/value_slider.h"
#include "state/game_state.h"

namespace hs {

class SettingPanel_MQ : public Component, public statics::SettingPanel_MQ {
 public:
  Ref<ValueSlider> MySLider;

  void QualityFun();
  void Soundfun();
  void Musicfun();

  static void describe(ClassBuilder<SettingPanel_MQ>& c) {
    c.field("MySLider", &SettingPanel_MQ::MySLider);
    c.operation("QualityFun", &SettingPanel_MQ::QualityFun);
    c.operation("Soundfun", &SettingPanel_MQ::Soundfun);
    c.operation("Musicfun", &SettingPanel_MQ::Musicfun);
  }
};

}  // namespace hs
