/*
 * Reads single facts off an object by looking up the component concerned, with nullopt where it is
 * missing. Only is_widget and widget_screen_rect depend on a canvas; the other readings work on an
 * object anywhere.
 */
#include "platform/ui/widget_query.h"

#include "platform/core/engine.h"
#include "platform/ui/push_button.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "platform/ui/widget_tree.h"

namespace hs {

// Sitting under a canvas is not enough: a plain grouping object with none of these parts is
// refused.
bool is_widget(const Object& o) {
  if (o.destroy_pending() || !canvas_of(o)) return false;
  return o.get<WidgetRect>() || o.get<TextLabel>() || o.get<WidgetImage>() || o.get<PushButton>() ||
         o.get<ValueSlider>() || o.get<ScreenRoot>();
}

std::optional<std::string> widget_text(const Object& o) {
  if (const auto* t = o.get<TextLabel>()) return t->text();
  return std::nullopt;
}

std::optional<glm::vec4> widget_color(const Object& o) {
  if (const auto* t = o.get<TextLabel>()) return t->color();
  if (const auto* i = o.get<WidgetImage>()) return i->color();
  return std::nullopt;
}

// An image with FillMethod::None gives nothing even if its stored amount is 0.3, since the painter
// draws it whole.
std::optional<float> widget_fill(const Object& o) {
  if (const auto* i = o.get<WidgetImage>(); i && i->fill_method() != FillMethod::None) return i->fill_amount();
  return std::nullopt;
}

std::optional<float> widget_value(const Object& o) {
  if (const auto* s = o.get<ValueSlider>()) return s->value();
  return std::nullopt;
}

std::optional<bool> widget_interactable(const Object& o) {
  if (const auto* b = o.get<PushButton>()) return b->interactable();
  return std::nullopt;
}

ScreenBox widget_screen_rect(const Object& o) {
  // The fallback box has no area, so its contains is false for every point.
  auto n = locate_widget(o, screen_size_of(o.engine()));
  return n ? n->box : ScreenBox{};
}

}  // namespace hs
