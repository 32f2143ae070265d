/*
 * Adds up scores and shows the latest one in a label, which a delayed call to hide takes away
 * again.
 */
#include "kits/fps/score_display.h"

#include <cmath>
#include <string>

#include "platform/core/object.h"
#include "platform/ui/text_label.h"

namespace hs {

void ScoreDisplay::describe(ClassBuilder<ScoreDisplay>& c) {
  c.field("label", &ScoreDisplay::label_);
  c.field("show_seconds", &ScoreDisplay::show_seconds_);
  c.operation("hide", &ScoreDisplay::hide);
}

void ScoreDisplay::show_score(int score, float distance) {
  // Counted before the label is looked up, so the total grows even without one.
  total_ += score;
  TextLabel* label = label_.get();
  if (!label) return;
  std::string text = "+" + std::to_string(score);
  if (distance > 0.0f) text += "  " + std::to_string(int(std::lround(distance))) + " M";
  label->set_text(text);
  label->object().set_shown(true);
  // Drops the hide still pending from an earlier report; otherwise, at 2 seconds, a report made
  // 1.5 seconds after another would vanish after 0.5.
  cancel_call("hide");
  call_later("hide", show_seconds_, true);
}

void ScoreDisplay::hide() {
  if (TextLabel* label = label_.get()) label->object().set_shown(false);
}

}  // namespace hs
