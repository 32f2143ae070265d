/*
 * Looks the camera up by name on every switch, so no pointer is held between calls; a missing
 * object or listener makes the switch do nothing.
 */
#include "state/camera_listener_switch.h"

#include "platform/audio/sound_listener.h"
#include "platform/core/engine.h"

namespace hs {

void onenabledisablecamera::switch_listener(bool on) {
  Object* camera = engine().find("FPSCamera");
  if (!camera) return;
  if (auto* listener = camera->get<SoundListener>()) listener->set_enabled(on);
}

}  // namespace hs
