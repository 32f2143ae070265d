/*
 * Drops the game into slow motion on request and eases it back frame by frame, using the length
 * stored by the latest request.
 */
#include "hunt/weapon/time_manager_mq.h"

#include <algorithm>

#include "hunt/screen/gameplay_ui_handler.h"
#include "platform/core/engine.h"

namespace hs {

void TimeManager_MQ::describe(ClassBuilder<TimeManager_MQ>& c) {
  c.field("slowDownFactor", &TimeManager_MQ::slowDownFactor);
  c.field("slowDownLength", &TimeManager_MQ::slowDownLength);
}

void TimeManager_MQ::DoSlowotion(float timeValue, float duration) {
  slowDownFactor = timeValue;
  slowDownLength = duration;
  Clock& clock = engine().clock();
  clock.set_time_scale(timeValue);
  // Scaling the step keeps physics updates as frequent in real time: scale 0.1 gives 0.002 s.
  clock.set_physics_step(clock.time_scale() * kStepAtFullSpeed);
}

void TimeManager_MQ::on_frame() {
  Clock& clock = engine().clock();
  if (clock.time_scale() > 1.0 || GamePlay_UI_Handler_B::time_held()) return;
  // A zero length would climb at once; it reads as the shortest recovery.
  const double length = slowDownLength > 0.0f ? slowDownLength : 1e-6;
  // Real time keeps the slowdown from stretching its own recovery: length 2 and a 0.1 s frame lift
  // 0.1 to 0.15.
  clock.set_time_scale(std::clamp(clock.time_scale() + clock.real_delta() / length, 0.000001, 0.5));
}

}  // namespace hs
