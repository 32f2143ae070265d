// PointerEvents: the service that turns the mouse, fingers and scripted
// presses into presses, clicks and drags on screen widgets.
//
// Early each frame (before the components' frame hooks, so they see the
// results) it reads the input state: the mouse pointer with its left
// button, and every finger. Scripts reach it the same way, as a device's
// events fed into the input state. A press goes to the topmost shown widget that
// catches the pointer and contains the point: across canvases the highest
// sort order first, within one the last drawn. The nearest button or slider
// at or above that widget handles it; with none, the press is swallowed all
// the same, so nothing under a panel reacts. A release over the same button
// that took the press is a click. A slider follows its press until the
// release. Each pointer (the mouse, each finger) has its own press. While
// the input state has the pointer captured for looking, the mouse takes no
// part.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/service.h"
#include "platform/ui/widget_tree.h"

namespace hs {

class Component;
class Engine;
class Object;

class PointerEvents : public Service {
 public:
  explicit PointerEvents(Engine& engine) : engine_(engine) {}

  void on_frame_start() override;

  // Whether the mouse pointer was over a widget that catches it, this frame.
  bool pointer_over_widget() const { return pointer_over_widget_; }
  // Whether a finger listed this frame went down on a widget (it counts as
  // over one until it is lifted, so a drag that starts on a button never
  // turns the view).
  bool touch_over_widget(int64_t touch_id) const;
  // Whether a point is over a widget that catches the pointer, right now.
  bool over_widget(glm::vec2 point) const;
  // The topmost widget that catches the pointer at a point, right now.
  Object* widget_at(glm::vec2 point) const;

 private:
  enum class Source { Mouse, Touch };
  struct Press {
    Source source = Source::Mouse;
    int64_t id = 0;
    Ref<Component> handler;  // the button or slider that took it, if any
    glm::vec2 point{0.0f};   // where its pointer is now
    bool on_widget = false;
    bool dragging = false;
  };
  struct Event {
    Source source;
    int64_t id;
    glm::vec2 point;
    bool down;
    bool up;
  };

  const WidgetNode* hit(glm::vec2 point) const;
  Component* handler_for(const Object& o) const;
  Press* find_press(Source s, int64_t id);
  void begin(const Event& e);
  void move(const Event& e);
  void end(const Event& e);
  void refresh();
  void update_buttons(glm::vec2 mouse, bool have_mouse);

  Engine& engine_;
  std::vector<WidgetNode> nodes_;  // this frame's widgets, refreshed after a click
  bool nodes_stale_ = false;
  std::vector<Press> presses_;
  std::vector<int64_t> touches_over_;
  std::vector<Ref<Component>> hovered_;  // handlers a pointer is over, for button states
  bool pointer_over_widget_ = false;
};

}  // namespace hs
