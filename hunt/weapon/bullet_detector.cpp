#include "hunt/weapon/bullet_detector.h"

#include "hunt/weapon/time_manager_mq.h"
#include "kits/action_camera/action_preset.h"
#include "platform/core/object.h"

namespace hs {

void bulletDetector::describe(ClassBuilder<bulletDetector>& c) {
  c.field("ActionPresets", &bulletDetector::ActionPresets);
  c.field("time", &bulletDetector::time);
  c.field("folowChkSecond", &bulletDetector::folowChkSecond);
  c.operation("TimeReset", &bulletDetector::TimeReset);
  c.operation("Inetialize", &bulletDetector::Inetialize);
  c.operation("chkFunction", &bulletDetector::chkFunction);
}

// Set at creation as well as at start, so the shot pieces made in the same
// load find it whatever order their starts run in.
void bulletDetector::on_create() { instance.set(this); }

void bulletDetector::on_start() {
  instance.set(this);
  Inetialize();
}

void bulletDetector::slowMotionNow(float timeValue, float duration) {
  if (TimeManager_MQ* t = time.get()) t->DoSlowotion(timeValue, duration);
}

void bulletDetector::TimeReset() { slowMotionNow(1.0f, 0.1f); }

void bulletDetector::Inetialize() {
  if (Object* o = ActionPresets.get())
    if (auto* p = o->get<ActionPreset>()) p->Initialize();
}

void bulletDetector::chkFunction() { statics::follow::followChk = folowChkSecond; }

}  // namespace hs
