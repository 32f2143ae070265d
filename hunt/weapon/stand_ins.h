// A small stand-in for the animal's damage receiver, holding only what the
// rifle and the shot resolution use of it, until the animal code replaces
// it under the same name.
//
// DamageManager: hit points on an animal's root; ApplyDamage subtracts,
// and the first time they reach 0 it counts the kill in KilledAnimal and
// pays the 200-coin kill bonus.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "state/game_state.h"

namespace hs {

class DamageManager : public Component, public statics::DamageManager {
 public:
  static constexpr int kKillCoins = 200;
  static void describe(ClassBuilder<DamageManager>& c);

  void ApplyDamage(int damage, glm::vec3 force, float distance, int suffix);

  float Health = 100.0f;
  bool dead = false;
  int last_suffix = 0;
  float distancedamage = 0.0f;
};

}  // namespace hs
