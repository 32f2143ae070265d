// The automation runner's view of the screen widgets: reads what the
// widget module tells of an object (a script's clicks are mouse events, see
// ScriptedDevice).
#pragma once

#include "app/automation_hooks.h"

namespace hs {

class Engine;

class ScreenWidgetProbe : public WidgetProbe {
 public:
  // The engine is the scene's; what the probe reads it finds through the
  // widget module, so it keeps no hold of it.
  explicit ScreenWidgetProbe(Engine& /*engine*/) {}

  bool is_widget(const Object& o) const override;
  std::optional<std::string> text(const Object& o) const override;
  std::optional<glm::vec4> color(const Object& o) const override;
  std::optional<float> fill(const Object& o) const override;
  std::optional<float> value(const Object& o) const override;
  std::optional<bool> interactable(const Object& o) const override;
  ScreenRect screen_rect(const Object& o) const override;
};

}  // namespace hs
