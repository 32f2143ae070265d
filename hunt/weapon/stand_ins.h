// A small stand-in for the hunt screen, holding only what the rifle and the
// shot resolution use of it, until the hunt-screen code replaces it under
// the same name.
//
// GamePlay_UI_Handler_B: the kills each level needs, the hit message
// (`hitText`, whose children 0..4 are the zone pictures) and the coin text
// (`ScoreText`), which hitText_Off hides 2.5 s later.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "state/game_state.h"

namespace hs {

class TextLabel;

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
