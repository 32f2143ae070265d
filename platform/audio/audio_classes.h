// Registers the audio component classes with the class registry, so scene
// and template files can declare them by name: SoundEmitter, SoundListener.
// Safe to call more than once.
#pragma once

namespace hs {

class ClassRegistry;

void register_audio_classes(ClassRegistry& registry);

}  // namespace hs
