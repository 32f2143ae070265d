// SettingPanel_MQ: the settings panel. The quality slider picks the quality
// level (the slider's value truncated toward zero); the sound button
// switches all audio off and on through the global audio pause; the music
// button only flips its flag. Nothing here is saved.
//
// The buttons say what is on ("SOUND ON", "MUSIC OFF") and the quality
// level is shown by name beside its slider; the texts follow every press
// and are read again each time the panel is shown.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"
#include "state/game_state.h"

namespace hs {

class SettingPanel_MQ : public Component, public statics::SettingPanel_MQ {
 public:
  Ref<ValueSlider> MySLider;
  Ref<TextLabel> SoundText;
  Ref<TextLabel> MusicText;
  Ref<TextLabel> QualityName;

  void on_switched_on() override;

  void QualityFun();
  void Soundfun();
  void Musicfun();

  // LOW, MEDIUM, HIGH, VERY HIGH, EXTRA, ULTRA for quality levels 0 to 5.
  static std::string_view quality_name(int level);

  static void describe(ClassBuilder<SettingPanel_MQ>& c) {
    c.field("MySLider", &SettingPanel_MQ::MySLider);
    c.field("SoundText", &SettingPanel_MQ::SoundText);
    c.field("MusicText", &SettingPanel_MQ::MusicText);
    c.field("QualityName", &SettingPanel_MQ::QualityName);
    c.operation("QualityFun", &SettingPanel_MQ::QualityFun);
    c.operation("Soundfun", &SettingPanel_MQ::Soundfun);
    c.operation("Musicfun", &SettingPanel_MQ::Musicfun);
  }

 private:
  void show_state();
};

}  // namespace hs
