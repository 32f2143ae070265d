#include "hunt/screen/timer_f.h"

#include <cmath>

#include "hunt/screen/gameplay_ui_handler.h"
#include "platform/core/engine.h"
#include "platform/ui/text_label.h"

namespace hs {

namespace {

std::string whole_minutes(float time) { return std::to_string(int(time) / 60); }

// Rounded half away from zero, as a money or clock figure is read.
std::string rounded_seconds(float time) { return std::to_string(int(std::lround(std::fmod(double(time), 60.0)))); }

}  // namespace

void TimerF::describe(ClassBuilder<TimerF>& c) {
  // Before the level controller, whose creation writes the level's limit here.
  c.order(-20);
  c.field("timerText", &TimerF::timerText);
  c.field("time", &TimerF::time);
  c.field("Timeup", &TimerF::Timeup);
  c.field("minutes", &TimerF::minutes);
  c.field("seconds", &TimerF::seconds);
}

std::string TimerF::clock_text(float time) { return whole_minutes(time) + ":" + rounded_seconds(time); }

void TimerF::on_create() {
  time = kProvisionalSeconds;
  timemanager.set(this);
  engine().time().request(TimeClaim::kBriefing, kHeldScale);
}

void TimerF::on_start() {
  if (TextLabel* text = timerText.get()) text->set_text(clock_text(time));
}

void TimerF::on_frame() {
  if (GlobalScripts::timeOver || !GlobalScripts::GameStarted) return;
  minutes = whole_minutes(time);
  seconds = rounded_seconds(time);
  TextLabel* text = timerText.get();
  if (text) text->set_text(minutes + ":" + seconds);
  time -= float(engine().clock().game_delta());
  if (time < kRedBelow && text) text->set_color({1.0f, 0.0f, 0.0f, 1.0f});
  if (time <= 0.0f && !GlobalScripts::timeOver) {
    GlobalScripts::timeOver = true;
    if (Timeup) Timeup->set_shown(true);
    if (GamePlay_UI_Handler_B* screen = statics::GamePlay_UI_Handler_B::instance.get()) {
      screen->fail_because("TIME UP");
      screen->Level_Failed();
    }
  }
}

}  // namespace hs
