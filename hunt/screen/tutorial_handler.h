// TutorialHandler: the first hunt's tutorial, five hint panels shown one
// after another once per installation.
//
// When it starts and "Tutorial" is still 0, hint 0 shows; the hunt screen
// starts "Tutorialss" when the objective popup closes. The sequence runs on
// real time (a pause does not hold it) and writes "Tutorial" = 1 at its
// last step, so a hunt left halfway shows the tutorial again next time.
// One per hunt scene, in the static `instsnce`.
#pragma once

#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "state/game_state.h"

namespace hs {

class TutorialHandler : public Component, public statics::TutorialHandler {
 public:
  static constexpr int kHints = 5;
  static constexpr double kHintSeconds = 5.0;  // real seconds per step

  std::vector<Ref<Object>> TutorialObjects;

  static void describe(ClassBuilder<TutorialHandler>& c);

  void on_create() override;
  void on_start() override;
  Sequence Tutorialss();

 private:
  void show_hint(int k, bool shown);
};

}  // namespace hs
