// SoundListener: joins and leaves the sound system's listener list.
#include "platform/audio/sound_listener.h"

#include "platform/audio/sound_system.h"
#include "platform/core/engine.h"

namespace hs {

void SoundListener::on_switched_on() {
  if (SoundSystem* system = engine().service<SoundSystem>()) system->listener_on(*this);
}

void SoundListener::on_switched_off() {
  if (SoundSystem* system = engine().service<SoundSystem>()) system->listener_off(*this);
}

}  // namespace hs
