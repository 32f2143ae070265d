// Small stand-ins for the animal's damage receiver and the hunt screen,
// holding only what the rifle and the shot resolution use of them, until
// the animal and hunt-screen code replaces them under the same names.
//
// DamageManager: hit points on an animal's root; ApplyDamage subtracts,
// and the first time they reach 0 it counts the kill in KilledAnimal and
// pays the 200-coin kill bonus.
//
// GamePlay_UI_Handler_B: the kills each level needs, the hit message
// (`hitText`, whose children 0..4 are the zone pictures) and the coin text
// (`ScoreText`), which hitText_Off hides 2.5 s later.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "state/game_state.h"

namespace hs {

class TextLabel;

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

class GamePlay_UI_Handler_B : public Component, public statics::GamePlay_UI_Handler_B {
 public:
  static void describe(ClassBuilder<GamePlay_UI_Handler_B>& c);

  // Kills needed at a level index (0 for an index without an entry).
  int kills_needed(int level) const;
  void hitText_Off();
  void text_off();

  std::vector<int32_t> kills;
  Ref<TextLabel> hitText;
  Ref<TextLabel> ScoreText;

  void on_create() override;
};

}  // namespace hs
