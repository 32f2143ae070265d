/*
 * Answers kill quotas by level and hides the hit and coin labels after a delay, publishing itself
 * as the shared instance on creation.
 */
#include "hunt/weapon/stand_ins.h"

#include "platform/core/engine.h"
#include "platform/ui/text_label.h"

namespace hs {

void GamePlay_UI_Handler_B::describe(ClassBuilder<GamePlay_UI_Handler_B>& c) {
  c.order(-10);
  c.field("kills", &GamePlay_UI_Handler_B::kills);
  c.field("hitText", &GamePlay_UI_Handler_B::hitText);
  c.field("ScoreText", &GamePlay_UI_Handler_B::ScoreText);
  c.operation("hitText_Off", &GamePlay_UI_Handler_B::hitText_Off);
  c.operation("text_off", &GamePlay_UI_Handler_B::text_off);
}

void GamePlay_UI_Handler_B::on_create() { instance.set(this); }

int GamePlay_UI_Handler_B::kills_needed(int level) const {
  // The sign is tested before the cast, since -1 as size_t would be huge. With kills {3, 5}, level
  // 1 gives 5 and level 2 gives 0.
  return level >= 0 && size_t(level) < kills.size() ? kills[size_t(level)] : 0;
}

// The name must match the operation registered in describe.
void GamePlay_UI_Handler_B::hitText_Off() { call_later("text_off", 2.5); }

void GamePlay_UI_Handler_B::text_off() {
  if (TextLabel* t = hitText.get()) t->object().set_shown(false);
  if (TextLabel* t = ScoreText.get()) t->object().set_shown(false);
}

}  // namespace hs
