// The audio module's class registrations.
#include "platform/audio/audio_classes.h"

#include "platform/audio/sound_emitter.h"
#include "platform/audio/sound_listener.h"

namespace hs {

void register_audio_classes(ClassRegistry& registry) {
  register_class<SoundEmitter>(registry);
  register_class<SoundListener>(registry);
}

}  // namespace hs
