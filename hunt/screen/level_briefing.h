// TypingText: the level briefing. When the hunt scene starts it types the
// current level's entry of `Briefings` (what the level asks for: the
// quarry, how many, the time limit, as the level table words it) into the
// objective popup's text, one letter every `TimePause` seconds of game
// time. Its start also lets go of the hold the hunt timer put on the time.
#pragma once

#include <string>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace hs {

class TextLabel;

class TypingText : public Component {
 public:
  static void describe(ClassBuilder<TypingText>& c);

  // A level without an entry types nothing and leaves the time held.
  void on_start() override;

  // Starts typing `messege` from an empty text.
  void ShowDlgBar(std::string messege);

  float TimePause = 0.03f;
  Ref<TextLabel> DlgBar_Text;
  // The briefing of each level, as the level table words it.
  std::vector<std::string> Briefings;

  const std::string& typed() const { return Complete_Text; }

 private:
  Sequence typeText();

  std::string Complete_Text;
  std::string CharText;
};

}  // namespace hs
