/*
 * Shows the stored control settings as label texts and writes the player's changes back to the
 * progress store. The store holds the truth: on_switched_on and toggle both end in refresh, which
 * reads every key again. The slider has its own path through SensitivityFun, and the refreshing_
 * flag keeps a slider set by refresh from being taken for a player's move.
 */
#include "menus/control_settings.h"

#include <algorithm>
#include <cmath>

#include "menus/menu_common.h"
#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "state/progress.h"
#include "state/progress_keys.h"

namespace hs {

void ControlSettings::describe(ClassBuilder<ControlSettings>& c) {
  c.field("BulletCameraText", &ControlSettings::BulletCameraText);
  c.field("InvertYText", &ControlSettings::InvertYText);
  c.field("AimMarkText", &ControlSettings::AimMarkText);
  c.field("SensitivityText", &ControlSettings::SensitivityText);
  c.field("SensitivitySlider", &ControlSettings::SensitivitySlider);
  c.operation("BulletCameraFun", &ControlSettings::BulletCameraFun);
  c.operation("InvertYFun", &ControlSettings::InvertYFun);
  c.operation("AimMarkFun", &ControlSettings::AimMarkFun);
  c.operation("SensitivityFun", &ControlSettings::SensitivityFun);
}

// The key holds the off state, so a stored 0 reads as ON, while 0 in the InvertY row reads as OFF.
std::string ControlSettings::bullet_camera_label(int32_t off) { return off ? "BULLET CAMERA OFF" : "BULLET CAMERA ON"; }
std::string ControlSettings::invert_y_label(int32_t on) { return on ? "INVERT Y ON" : "INVERT Y OFF"; }
std::string ControlSettings::aim_mark_label(int32_t pair) { return pair ? "AIM MARK CYAN/YELLOW" : "AIM MARK GREEN"; }

// The test for 0 must come before the clamp, which would turn it into 25. So 0 gives 100, 10 gives
// 25 and 900 gives 400.
int32_t ControlSettings::sensitivity_percent(int32_t stored) {
  if (stored <= 0) return kDefaultSensitivity;
  return std::clamp(stored, 25, 400);
}

std::string ControlSettings::sensitivity_label(int32_t percent) {
  return "MOUSE SENSITIVITY " + std::to_string(sensitivity_percent(percent)) + "%";
}

void ControlSettings::on_switched_on() { refresh(); }

void ControlSettings::refresh() {
  ProgressStore& store = progress_store(engine());
  if (TextLabel* t = BulletCameraText.get()) t->set_text(bullet_camera_label(store.read_int(keys::kBulletCameraOff)));
  if (TextLabel* t = InvertYText.get()) t->set_text(invert_y_label(store.read_int(keys::kInvertY)));
  if (TextLabel* t = AimMarkText.get()) t->set_text(aim_mark_label(store.read_int(keys::kAimMarkColours)));
  const int32_t percent = sensitivity_percent(store.read_int(keys::kMouseSensitivity));
  if (TextLabel* t = SensitivityText.get()) t->set_text(sensitivity_label(percent));
  if (ValueSlider* s = SensitivitySlider.get()) {
    // Setting the slider runs its bindings; that echo must not write back.
    refreshing_ = true;
    // The slider counts steps, not percent: 100 / 25 puts it at 4.
    s->set_value(static_cast<float>(percent / kSensitivityStep));
    refreshing_ = false;
  }
}

// The write comes before refresh, which takes the new label from the store.
void ControlSettings::toggle(std::string_view key) {
  ProgressStore& store = progress_store(engine());
  store.write_int(key, store.read_int(key) ? 0 : 1);
  play_click(engine());
  refresh();
}

void ControlSettings::BulletCameraFun() { toggle(keys::kBulletCameraOff); }
void ControlSettings::InvertYFun() { toggle(keys::kInvertY); }
void ControlSettings::AimMarkFun() { toggle(keys::kAimMarkColours); }

void ControlSettings::SensitivityFun() {
  if (refreshing_) return;
  ValueSlider* s = SensitivitySlider.get();
  if (!s) return;
  // Rounded to a whole step before scaling: 5.6 becomes 6, then 150 %. The lower bound keeps a
  // slider at 0 from storing 0, which would read back as 100 %.
  const int32_t percent = std::clamp(static_cast<int32_t>(std::lround(s->value())) * kSensitivityStep, 25, 400);
  progress_store(engine()).write_int(keys::kMouseSensitivity, percent);
  if (TextLabel* t = SensitivityText.get()) t->set_text(sensitivity_label(percent));
}

}  // namespace hs
