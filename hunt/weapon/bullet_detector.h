// bulletDetector: the hunt scene's bullet-time switchboard. It holds the
// time manager the shot pieces call, initialises the scene's action
// preset, and offers small time and follow operations to bindings.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "state/game_state.h"

namespace hs {

class TimeManager_MQ;

class bulletDetector : public Component, public statics::bulletDetector {
 public:
  static void describe(ClassBuilder<bulletDetector>& c);

  void slowMotionNow(float timeValue, float duration);
  void TimeReset();
  void Inetialize();
  void chkFunction();

  Ref<Object> ActionPresets;
  Ref<TimeManager_MQ> time;
  bool folowChkSecond = false;

  void on_create() override;
  void on_start() override;
};

}  // namespace hs
