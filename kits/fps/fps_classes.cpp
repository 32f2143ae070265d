/*
 * Registers the kit's five component classes with the given registry; Weapon is not among them,
 * being a plain interface that a game's own component implements.
 */
#include "kits/fps/fps_classes.h"

#include "kits/fps/player_controller.h"
#include "kits/fps/score_display.h"
#include "kits/fps/weapon_handler.h"
#include "kits/fps/weapon_input.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_fps_classes(ClassRegistry& registry) {
  register_class<PlayerController>(registry);
  register_class<WeaponHandler>(registry);
  register_class<KeyboardWeaponInput>(registry);
  register_class<TouchWeaponInput>(registry);
  register_class<ScoreDisplay>(registry);
}

}  // namespace hs
