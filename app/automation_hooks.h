// The places where engine modules plug into the automation runner: screen
// widgets (text, colour, fill, value, interactable, screen rectangle; a
// script presses them only with the device's input, never through here),
// the player's view camera (for `aim_at`) and
// the window that runs and draws frames (scripts played in a window). The
// runner only talks to these interfaces; with none given it reports that
// there is no widget, no view camera, or nothing drawn.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/ui/widget_rect.h"

namespace hs {

class Engine;
class Object;

// A widget's place on screen, in window pixels, origin top left.
using ScreenRect = ScreenBox;

// What the screen-widget module knows about an object.
class WidgetProbe {
 public:
  virtual ~WidgetProbe() = default;
  virtual bool is_widget(const Object& o) const = 0;
  // Each empty when the widget has no such property.
  virtual std::optional<std::string> text(const Object& o) const = 0;
  virtual std::optional<glm::vec4> color(const Object& o) const = 0;
  virtual std::optional<float> fill(const Object& o) const = 0;
  virtual std::optional<float> value(const Object& o) const = 0;
  virtual std::optional<bool> interactable(const Object& o) const = 0;
  virtual ScreenRect screen_rect(const Object& o) const = 0;
};

// Turns the player's view so the view camera's forward axis passes through
// the target (its collider's bounds centre where it has one).
class ViewAimer {
 public:
  virtual ~ViewAimer() = default;
  // An error ("no view camera in the scene", ...) or "".
  virtual std::string aim_at(Engine& engine, Object& target) = 0;
};

// Runs the game's frames for a script played in a window: on real time,
// with the window's events, drawing and presenting each frame. Without one
// the runner steps the engine itself on its fixed frame time and draws
// nothing.
class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  // Runs and draws one frame; false (running none) once the window is closed.
  virtual bool run_frame() = 0;
  // Writes the last drawn frame as PNG; an error or "".
  virtual std::string screenshot(const std::filesystem::path& png) = 0;
};

struct AutomationHooks {
  WidgetProbe* widgets = nullptr;
  ViewAimer* aimer = nullptr;
  FrameDriver* frames = nullptr;
};

}  // namespace hs
