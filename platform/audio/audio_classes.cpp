// The audio module's class registrations.
#include "platform/audio/audio_classes.h"

#include "platform/audio/sound_emitter.h"
#include "platform/audio/sound_listener.h"

namespace hs {

void register_audio_classes() {
  register_class<SoundEmitter>();
  register_class<SoundListener>();
}

}  // namespace hs
