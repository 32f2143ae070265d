/*
 * Passes the settings controls on to the engine; the sound and music flags it flips live in the
 * statics base.
 */
#include "menus/setting_panel.h"

#include "platform/core/engine.h"

namespace hs {

void SettingPanel_MQ::QualityFun() {
  if (ValueSlider* s = MySLider.get()) engine().set_quality_level(static_cast<int>(s->value()));
}

void SettingPanel_MQ::Soundfun() {
  // `issound` is true while the audio is paused, not while it is heard.
  if (!issound) {
    issound = true;
    engine().set_audio_paused(true);
  } else {
    engine().set_audio_paused(false);
    issound = false;
  }
}

void SettingPanel_MQ::Musicfun() { ismusic = !ismusic; }

}  // namespace hs
