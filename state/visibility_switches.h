// Visibility switches: companions that follow a panel on and off.
//
// onDisable: `native` is shown while this object is, hidden when it is not.
// LiveScene_MQ: switched on, shows every object in `live` and then hides
// `Camera1`; switched off, hides every `live` object and then shows
// `Camera1`. An empty `live` list still switches `Camera1`.
#pragma once

#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class onDisable : public Component {
 public:
  Ref<Object> native;

  void on_switched_on() override;
  void on_switched_off() override;
  static void describe(ClassBuilder<onDisable>& c) { c.field("native", &onDisable::native); }
};

class LiveScene_MQ : public Component {
 public:
  std::vector<Ref<Object>> live;
  Ref<Object> Camera1;

  void on_switched_on() override;
  void on_switched_off() override;
  static void describe(ClassBuilder<LiveScene_MQ>& c) {
    c.field("live", &LiveScene_MQ::live);
    c.field("Camera1", &LiveScene_MQ::Camera1);
  }
};

}  // namespace hs
