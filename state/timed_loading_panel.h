// Timed loading panels: each time its object is switched on, the panel
// schedules its `off` 8 s of game time later (stretched while the time scale
// is below 1, frozen at 0).
//
// LoadingAdscript: `off` switches its own object off.
// LoadingForgunselection: `off` switches its own object off, then shows
// `GunsObject` (the armory's rifle display).
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class TimedLoadingPanel : public Component {
 public:
  static constexpr double kDelaySeconds = 8.0;

  void on_switched_on() override;
  virtual void off() = 0;
};

class LoadingAdscript : public TimedLoadingPanel {
 public:
  void off() override;
  static void describe(ClassBuilder<LoadingAdscript>& c) { c.operation("off", &LoadingAdscript::off); }
};

class LoadingForgunselection : public TimedLoadingPanel {
 public:
  Ref<Object> GunsObject;

  void off() override;
  static void describe(ClassBuilder<LoadingForgunselection>& c) {
    c.field("GunsObject", &LoadingForgunselection::GunsObject);
    c.operation("off", &LoadingForgunselection::off);
  }
};

}  // namespace hs
