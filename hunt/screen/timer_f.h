// TimerF: the hunt's countdown clock.
//
// Created with 300 s and the time scale all but stopped (the briefing sets
// it back to 1); the level controller then writes the level's limit into
// `time`. It counts down on game time only while the hunt clock runs
// (GlobalScripts.GameStarted, not timeOver), shows the time rounded to a
// whole second as minutes and two-digit seconds ("1:05"; 119.7 s reads
// "2:00", never "1:60"), turns red
// below 10 s, and when the time runs out shows the time-up panel and fails
// the level, once. One per hunt scene, in the static `timemanager`.
#pragma once

#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "state/game_state.h"

namespace hs {

class TextLabel;

class TimerF : public Component, public statics::TimerF {
 public:
  static constexpr float kProvisionalSeconds = 300.0f;
  static constexpr double kHeldScale = 0.0000001;
  static constexpr float kRedBelow = 10.0f;

  Ref<TextLabel> timerText;
  float time = kProvisionalSeconds;
  Ref<Object> Timeup;
  std::string minutes, seconds;

  static void describe(ClassBuilder<TimerF>& c);

  void on_create() override;
  // Shows the level's limit (written during creation) while the clock waits for OK.
  void on_start() override;
  void on_frame() override;

  // The clock's text for a remaining time: whole minutes, ':', and the
  // seconds past them rounded to a whole number.
  static std::string clock_text(float time);
};

}  // namespace hs
