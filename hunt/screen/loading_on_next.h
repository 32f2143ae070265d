// LoadingOnNext: the next-level loading panel. Each time it is shown it
// waits 8 s of game time, then asks the hunt screen for the next level
// (GamePlay_UI_Handler_B::OnTapNext).
#pragma once

#include "platform/core/class_registry.h"
#include "state/timed_loading_panel.h"

namespace hs {

class LoadingOnNext : public TimedLoadingPanel {
 public:
  void off() override;
  static void describe(ClassBuilder<LoadingOnNext>& c) { c.operation("off", &LoadingOnNext::off); }
};

}  // namespace hs
