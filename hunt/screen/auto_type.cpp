#include "hunt/screen/auto_type.h"

#include "platform/ui/text_label.h"

namespace hs {

void AutoType::describe(ClassBuilder<AutoType>& c) {
  c.field("letterPause", &AutoType::letterPause);
  c.field("StartTime", &AutoType::StartTime);
  c.field("guiText", &AutoType::guiText);
  c.field("message1", &AutoType::message1);
  c.field("message", &AutoType::message);
}

void AutoType::on_switched_on() {
  message = message1;
  if (TextLabel* text = guiText.get()) text->set_text({});
  stop_sequences();  // a typing still under way starts over
  start_sequence(TypeText());
}

Sequence AutoType::TypeText() {
  co_await game_seconds(StartTime);
  for (char letter : message) {
    // The text may be gone by the time a letter is due; the typing then
    // just runs out.
    if (TextLabel* text = guiText.get()) text->set_text(text->text() + letter);
    co_await next_frame();
    co_await game_seconds(letterPause);
  }
}

}  // namespace hs
