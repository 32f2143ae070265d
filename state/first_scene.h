// The splash: 3 s (game time) after its scene starts, loads scene 1, the
// main menu. Nothing stops the scheduled load.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class first_scene : public Component {
 public:
  static constexpr double kDelaySeconds = 3.0;
  static constexpr int kMainMenuIndex = 1;

  void on_start() override;
  void load_scene();

  static void describe(ClassBuilder<first_scene>& c) { c.operation("load_scene", &first_scene::load_scene); }
};

}  // namespace hs
