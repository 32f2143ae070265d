#include "hunt/weapon/stand_ins.h"

#include "platform/core/engine.h"
#include "state/progress.h"

namespace hs {

void DamageManager::describe(ClassBuilder<DamageManager>& c) { c.field("Health", &DamageManager::Health); }

void DamageManager::ApplyDamage(int damage, glm::vec3 /*force*/, float distance, int suffix) {
  if (dead) return;
  Health -= float(damage);
  last_suffix = suffix;
  distancedamage = distance;
  if (Health > 0.0f) return;
  dead = true;
  ++KilledAnimal;
  if (auto* progress = engine().service<Progress>()) {
    ProgressStore& store = progress->store();
    store.write_int("Coins", store.read_int("Coins") + kKillCoins);
  }
}

}  // namespace hs
