#include "kits/fps/fps_classes.h"

#include "kits/fps/player_controller.h"
#include "kits/fps/score_display.h"
#include "kits/fps/weapon_handler.h"
#include "kits/fps/weapon_input.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_fps_classes() {
  register_class<PlayerController>();
  register_class<WeaponHandler>();
  register_class<KeyboardWeaponInput>();
  register_class<TouchWeaponInput>();
  register_class<ScoreDisplay>();
}

}  // namespace hs
