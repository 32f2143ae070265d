// What the screen widgets tell about an object, for the automation runner
// and for tools: whether it is a widget, its own text as written (tags
// included), colour, fill, slider value, whether a button is interactable,
// and its rectangle on screen in window pixels (origin top left).
//
// Each reading is empty when the object has no such part.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "platform/ui/widget_rect.h"

namespace hs {

class Object;

// An object inside a canvas (the canvas itself included) that carries a
// widget part: a rectangle, text, image, button, slider or the canvas.
bool is_widget(const Object& o);
// The object's own TextLabel string.
std::optional<std::string> widget_text(const Object& o);
// The text's colour, else the image's (as authored, without a button's tint).
std::optional<glm::vec4> widget_color(const Object& o);
// The fill amount of an image with a fill method.
std::optional<float> widget_fill(const Object& o);
// A slider's value.
std::optional<float> widget_value(const Object& o);
// A button's interactable switch.
std::optional<bool> widget_interactable(const Object& o);
// The rectangle on the current screen (the frame draw data's size); an
// empty box at the origin for an object outside any canvas.
ScreenBox widget_screen_rect(const Object& o);

}  // namespace hs
