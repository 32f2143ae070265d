// A stand-in for the screen-widget module: the test marks objects as
// widgets with a text and a rectangle.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/automation_hooks.h"
#include "platform/core/engine.h"

namespace hs::test {

// An object is a widget once mark() has stored a record under its address. The map holds plain
// pointers, so a marked object must stay where it is for as long as it is queried.
class FakeWidgets : public WidgetProbe {
 public:
  struct Widget {
    std::optional<std::string> text;
    ScreenRect rect;
    std::optional<bool> interactable = true;  // empty: not a button
  };

  explicit FakeWidgets(Engine& /*engine*/) {}

  void mark(Object& o, std::optional<std::string> text = std::nullopt, ScreenRect rect = {},
            std::optional<bool> interactable = true) {
    // Marking an object again replaces the whole record: mark(o, "Go") followed by mark(o) leaves
    // a widget with no text.
    widgets_[&o] = Widget{std::move(text), rect, interactable};
  }

  bool is_widget(const Object& o) const override { return widgets_.count(&o) > 0; }
  std::optional<std::string> text(const Object& o) const override {
    auto it = widgets_.find(&o);
    return it == widgets_.end() ? std::nullopt : it->second.text;
  }
  std::optional<glm::vec4> color(const Object& o) const override {
    if (!is_widget(o)) return std::nullopt;
    return glm::vec4(1.0f, 0.5f, 0.25f, 1.0f);
  }
  std::optional<float> fill(const Object&) const override { return std::nullopt; }
  std::optional<float> value(const Object&) const override { return std::nullopt; }
  std::optional<bool> interactable(const Object& o) const override {
    auto it = widgets_.find(&o);
    if (it == widgets_.end()) return std::nullopt;
    // Empty for an unmarked object and also for a widget marked as no button; is_widget() tells
    // the two apart.
    return it->second.interactable;
  }
  // Throws std::out_of_range for an unmarked object, where text() and color() return empty.
  ScreenRect screen_rect(const Object& o) const override { return widgets_.at(&o).rect; }

 private:
  std::map<const Object*, Widget> widgets_;
};

}  // namespace hs::test
