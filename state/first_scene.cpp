/*
 * Schedules the scene change by operation name, so the string must match the one registered in
 * describe.
 */
#include "state/first_scene.h"

#include "platform/core/engine.h"

namespace hs {

void first_scene::on_start() { call_later("load_scene", kDelaySeconds); }

void first_scene::load_scene() { engine().load_scene(kMainMenuIndex); }

}  // namespace hs
