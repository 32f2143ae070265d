#include "hunt/screen/level_briefing.h"

#include "platform/core/engine.h"
#include "platform/ui/text_label.h"
#include "state/game_state.h"

namespace hs {

void TypingText::describe(ClassBuilder<TypingText>& c) {
  c.field("TimePause", &TypingText::TimePause);
  c.field("DlgBar_Text", &TypingText::DlgBar_Text);
  c.field("Briefings", &TypingText::Briefings);
  c.operation("ShowDlgBar", &TypingText::ShowDlgBar);
}

void TypingText::on_start() {
  const int level = GlobalScripts::CurrLevelIndex;
  if (level < 0 || size_t(level) >= Briefings.size()) return;
  ShowDlgBar(Briefings[size_t(level)]);
}

void TypingText::ShowDlgBar(std::string messege) {
  engine().time().release(TimeClaim::kBriefing);
  CharText = std::move(messege);
  Complete_Text.clear();
  if (TextLabel* text = DlgBar_Text.get()) {
    text->set_text({});
    text->set_enabled(true);
  }
  // A second briefing replaces the first: two typings at once would
  // interleave their letters.
  stop_sequences();
  start_sequence(typeText());
}

Sequence TypingText::typeText() {
  engine().time().release(TimeClaim::kBriefing);
  // One pass more than there are letters: the last only waits.
  for (size_t i = 0; i <= CharText.size(); ++i) {
    if (i < CharText.size()) {
      Complete_Text += CharText[i];
      if (TextLabel* text = DlgBar_Text.get()) text->set_text(Complete_Text);
    }
    co_await game_seconds(TimePause);
  }
}

}  // namespace hs
