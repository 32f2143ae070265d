#include "menus/setting_panel.h"

#include <array>

#include "platform/core/engine.h"

namespace hs {

namespace {
constexpr std::array<std::string_view, 6> kQualityNames = {"LOW", "MEDIUM", "HIGH", "VERY HIGH", "EXTRA", "ULTRA"};
}  // namespace

std::string_view SettingPanel_MQ::quality_name(int level) {
  if (level < 0) level = 0;
  if (level >= static_cast<int>(kQualityNames.size())) level = static_cast<int>(kQualityNames.size()) - 1;
  return kQualityNames[static_cast<size_t>(level)];
}

void SettingPanel_MQ::on_switched_on() { show_state(); }

void SettingPanel_MQ::show_state() {
  // The sound button mutes through the audio pause, which a hunt's start
  // also lifts: say what the player hears, not only what the flag says.
  const bool sound_on = !engine().audio_paused();
  if (TextLabel* t = SoundText.get()) t->set_text(sound_on ? "SOUND ON" : "SOUND OFF");
  if (TextLabel* t = MusicText.get()) t->set_text(ismusic ? "MUSIC OFF" : "MUSIC ON");
  if (TextLabel* t = QualityName.get()) t->set_text(std::string(quality_name(engine().quality_level())));
}

void SettingPanel_MQ::QualityFun() {
  if (ValueSlider* s = MySLider.get()) engine().set_quality_level(static_cast<int>(s->value()));
  show_state();
}

void SettingPanel_MQ::Soundfun() {
  if (!issound) {
    issound = true;
    engine().set_audio_paused(true);
  } else {
    engine().set_audio_paused(false);
    issound = false;
  }
  show_state();
}

void SettingPanel_MQ::Musicfun() {
  ismusic = !ismusic;
  show_state();
}

}  // namespace hs
