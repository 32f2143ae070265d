#include "hunt/screen/timer_f.h"

#include <cmath>

#include "hunt/screen/gameplay_ui_handler.h"
#include "platform/core/engine.h"
#include "platform/ui/text_label.h"

namespace hs {

namespace {

// The clock rounds the whole time to a second before splitting it, so 119.7 s
// reads 2:00 (never 1:60) and 65 s reads 1:05; it never shows less than 0:00.
long whole_seconds(float time) { return time > 0.0f ? std::lround(double(time)) : 0; }

std::string whole_minutes(float time) { return std::to_string(whole_seconds(time) / 60); }

std::string two_digit_seconds(float time) {
  const long s = whole_seconds(time) % 60;
  return (s < 10 ? "0" : "") + std::to_string(s);
}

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

std::string TimerF::clock_text(float time) { return whole_minutes(time) + ":" + two_digit_seconds(time); }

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
  seconds = two_digit_seconds(time);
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
