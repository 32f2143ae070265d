// The start screen that opens every launch (a stand-in for the ads kit's
// company / game image / consent screen until that kit exists): after its
// images it loads the splash (`next_scene`); entered a second time in one
// process it loads the main menu (`return_scene`) at once.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class StartScreen : public Component {
 public:
  int next_scene = 2;
  int return_scene = 1;
  float image_seconds = 1.0f;

  void on_start() override;
  void load_next();

  static void describe(ClassBuilder<StartScreen>& c) {
    c.field("next_scene", &StartScreen::next_scene);
    c.field("return_scene", &StartScreen::return_scene);
    c.field("image_seconds", &StartScreen::image_seconds);
    c.operation("load_next", &StartScreen::load_next);
  }

  // Visits of the start screen in this process (tests reset it).
  static inline int visits = 0;
};

}  // namespace hs
