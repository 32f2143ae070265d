// TimeManager_MQ: the hunt's slow-motion clock. DoSlowotion drops the
// global time scale to a value at once, with the physics step following
// it; each frame the scale then climbs back by 1/slowDownLength per second
// of real time, never above 0.5 (the rifle brings it back to 1 when no
// bullet flies).
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/time_keeper.h"

namespace hs {

class TimeManager_MQ : public Component {
 public:
  static constexpr double kStepAtFullSpeed = TimeKeeper::kStepAtFullSpeed;

  static void describe(ClassBuilder<TimeManager_MQ>& c);

  void DoSlowotion(float timeValue, float duration);

  float slowDownFactor = 0.0f;
  float slowDownLength = 2.0f;

  void on_frame() override;
};

}  // namespace hs
