// ScoreDisplay: the on-screen report of a kill's score. `show_score`
// writes "+<score>" (and the shot's distance in metres when it is above 0)
// into its label and shows the label's object for `show_seconds` of real
// time, so a report made in slow motion does not linger. The running total
// of the hunt is kept and readable.
//
// Authored fields: label (a TextLabel), show_seconds.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class TextLabel;

class ScoreDisplay : public Component {
 public:
  static void describe(ClassBuilder<ScoreDisplay>& c);

  void show_score(int score, float distance);
  int total() const { return total_; }

  void hide();

 private:
  Ref<TextLabel> label_;
  float show_seconds_ = 2.0f;
  int total_ = 0;
};

}  // namespace hs
