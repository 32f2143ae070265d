#include "hunt/weapon/time_manager_mq.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace hs {

void TimeManager_MQ::describe(ClassBuilder<TimeManager_MQ>& c) {
  c.field("slowDownFactor", &TimeManager_MQ::slowDownFactor);
  c.field("slowDownLength", &TimeManager_MQ::slowDownLength);
}

void TimeManager_MQ::DoSlowotion(float timeValue, float duration) {
  slowDownFactor = timeValue;
  slowDownLength = duration;
  TimeKeeper& time = engine().time();
  // A slow motion back to full speed is no slow motion at all.
  if (timeValue >= 1.0f) time.release(TimeClaim::kSlow);
  else time.request(TimeClaim::kSlow, timeValue);
}

void TimeManager_MQ::on_frame() {
  // The recovery climbs the slow motion it set; a pause, a verdict or a
  // briefing hold above it keep it where it is.
  TimeKeeper& time = engine().time();
  if (!time.held(TimeClaim::kSlow) || time.overruled(TimeClaim::kSlow)) return;
  // A zero length would climb at once; it reads as the shortest recovery.
  const double length = slowDownLength > 0.0f ? slowDownLength : 1e-6;
  const double now = time.claimed(TimeClaim::kSlow);
  time.request(TimeClaim::kSlow, std::clamp(now + engine().clock().real_delta() / length, 0.000001, 0.5));
}

}  // namespace hs
