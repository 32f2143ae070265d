// ChosenRifleModel: each time its object is shown, shows the model of the
// chosen rifle (Guns_Selection_MQ.g_no) among `models` and hides the
// others, so the rifle viewer shows the rifle the armory had on display.
// An index past the list shows model 0.
#pragma once

#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class ChosenRifleModel : public Component {
 public:
  std::vector<Ref<Object>> models;

  void on_switched_on() override;

  static void describe(ClassBuilder<ChosenRifleModel>& c) { c.field("models", &ChosenRifleModel::models); }
};

}  // namespace hs
