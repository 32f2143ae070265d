// The automation runner's view of the screen widgets: reads what the
// widget module tells of an object and sends scripted presses through its
// pointer events, so a script's click meets the same hit test as a finger.
#pragma once

#include "app/automation_hooks.h"

namespace hs {

class Engine;

class ScreenWidgetProbe : public WidgetProbe {
 public:
  explicit ScreenWidgetProbe(Engine& engine) : engine_(engine) {}

  bool is_widget(const Object& o) const override;
  std::optional<std::string> text(const Object& o) const override;
  std::optional<glm::vec4> color(const Object& o) const override;
  std::optional<float> fill(const Object& o) const override;
  std::optional<float> value(const Object& o) const override;
  std::optional<bool> interactable(const Object& o) const override;
  ScreenRect screen_rect(const Object& o) const override;
  void press(glm::vec2 screen_point) override;
  void release(glm::vec2 screen_point) override;

 private:
  Engine& engine_;
};

}  // namespace hs
