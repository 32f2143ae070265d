// TypingText: the level briefing. When the hunt scene starts it composes
// what the current level asks for (the quarry, how many, the time limit)
// and types it into the objective popup's text, one letter every
// `TimePause` seconds of game time. It is also what sets the time scale
// back to 1 at the start of a hunt, after the hunt timer held it still.
//
// The numbers come from the hunt screen's `kills` and the level
// controller's `TimeCount`, both reached through their single instances.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace hs {

class TextLabel;

// The briefing of a level (0 to 29) with its kills needed and time limit;
// empty for any other level. Standard levels name the kills; mission
// levels list their mixed group and only the time.
std::string briefing_text(int level, int32_t kills, float time_count);

// A time limit as the briefing writes it: a whole number without a decimal
// point (120), otherwise the shortest decimal that reads back the same.
std::string briefing_number(float seconds);

class TypingText : public Component {
 public:
  static void describe(ClassBuilder<TypingText>& c);

  // Outside levels 0 to 29 nothing is typed and the time scale is left alone.
  void on_start() override;

  // Starts typing `messege` from an empty text.
  void ShowDlgBar(std::string messege);

  float TimePause = 0.03f;
  Ref<TextLabel> DlgBar_Text;

  const std::string& typed() const { return Complete_Text; }

 private:
  Sequence typeText();

  std::string Complete_Text;
  std::string CharText;
};

}  // namespace hs
