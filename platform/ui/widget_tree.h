// The shown screen widgets of a frame, in draw order, with their
// rectangles: what the pointer events test against and the painter draws.
//
// Canvases go by rising sort order (ties in scene order); within a canvas
// an object comes before its children and children in child order, so what
// comes later lies on top. Hidden objects, with everything below them, and
// objects being destroyed are left out.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/ui/widget_rect.h"

namespace hs {

class Engine;
class Object;
class ScreenRoot;

struct WidgetNode {
  Object* object = nullptr;
  ScreenBox box;
  float scale = 1.0f;  // pixels per canvas unit
  // Set below a clipping widget: only this part of the screen shows it.
  bool clipped = false;
  ScreenBox clip;
  // Whether the point is in the box and not clipped away.
  bool reaches(glm::vec2 p) const { return box.contains(p) && (!clipped || clip.contains(p)); }
};

// The screen's size in pixels (the frame draw data's, else the default).
glm::vec2 screen_size_of(const Engine& engine);

// The outermost canvas at or above o, or nullptr when o is no widget.
ScreenRoot* canvas_of(const Object& o);

// Every shown widget of the active and persistent scenes in draw order.
std::vector<WidgetNode> collect_widgets(const Engine& engine, glm::vec2 screen_size);

// One widget's rectangle and scale, worked out through its parents;
// nothing for an object outside any canvas.
std::optional<WidgetNode> locate_widget(const Object& o, glm::vec2 screen_size);

// Whether o itself catches the pointer (an image or text set to).
bool catches_pointer(const Object& o);

}  // namespace hs
