/*
 * Turns raw pointer input into presses, clicks and slider drags, working against a snapshot of the
 * widget tree held in nodes_. Each frame the input state is flattened into a list of events, and
 * each event runs through begin, move or end. A press is kept by source and id from begin to end,
 * so a later frame's move or release finds the handler it started on. Clicks and slider changes
 * only mark the snapshot stale; the next step that needs it rebuilds it. Button states come last,
 * from the presses still open.
 */
#include "platform/ui/pointer_events.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/ui/push_button.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/value_slider.h"

namespace hs {

namespace {

const WidgetNode* topmost(const std::vector<WidgetNode>& nodes, glm::vec2 point) {
  // Walks from the back, so the last matching entry wins. The result points into the given vector
  // and dangles once that vector is rebuilt.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->reaches(point) && catches_pointer(*it->object)) return &*it;
  return nullptr;
}

}  // namespace

bool PointerEvents::touch_over_widget(int64_t id) const {
  return std::find(touches_over_.begin(), touches_over_.end(), id) != touches_over_.end();
}

bool PointerEvents::over_widget(glm::vec2 point) const { return widget_at(point) != nullptr; }

Object* PointerEvents::widget_at(glm::vec2 point) const {
  // Collects afresh instead of using nodes_, so the answer holds between frames too. The list is
  // local, which is why the object is returned and not the node.
  const auto nodes = collect_widgets(engine_, screen_size_of(engine_));
  const WidgetNode* n = topmost(nodes, point);
  return n ? n->object : nullptr;
}

const WidgetNode* PointerEvents::hit(glm::vec2 point) const { return topmost(nodes_, point); }

Component* PointerEvents::handler_for(const Object& o) const {
  for (const Object* at = &o; at; at = at->parent()) {
    for (const auto& c : at->components()) {
      // A switched-off button or slider is passed over, and the search goes on to its siblings and
      // parents.
      if (!c->active()) continue;
      if (dynamic_cast<PushButton*>(c.get()) || dynamic_cast<ValueSlider*>(c.get())) return c.get();
    }
    // The canvas is as far up as a press travels.
    if (const ScreenRoot* r = at->get<ScreenRoot>(); r && canvas_of(*at) == r) break;
  }
  return nullptr;
}

PointerEvents::Press* PointerEvents::find_press(Source s, int64_t id) {
  for (auto& p : presses_)
    if (p.source == s && p.id == id) return &p;
  return nullptr;
}

void PointerEvents::refresh() {
  nodes_ = collect_widgets(engine_, screen_size_of(engine_));
  nodes_stale_ = false;
}

void PointerEvents::begin(const Event& e) {
  // A repeated down for the same pointer replaces its old press, so find_press never has two
  // candidates.
  std::erase_if(presses_, [&](const Press& p) { return p.source == e.source && p.id == e.id; });
  if (nodes_stale_) refresh();
  Press p;
  p.source = e.source;
  p.id = e.id;
  p.point = e.point;
  const WidgetNode* n = hit(e.point);
  p.on_widget = n != nullptr;
  Component* h = n ? handler_for(*n->object) : nullptr;
  p.handler = Ref<Component>(h);
  if (e.source == Source::Touch) {
    std::erase(touches_over_, e.id);
    if (p.on_widget) touches_over_.push_back(e.id);
  }
  auto* slider = dynamic_cast<ValueSlider*>(h);
  p.dragging = slider && slider->interactable();
  presses_.push_back(p);
  // The press must already be in presses_, because move looks it up by id; this call makes the
  // slider jump at once.
  if (p.dragging) move(e);
}

void PointerEvents::move(const Event& e) {
  Press* p = find_press(e.source, e.id);
  if (!p) return;
  p->point = e.point;
  if (!p->dragging) return;
  auto* slider = dynamic_cast<ValueSlider*>(p->handler.get());
  if (!slider || !slider->active() || !slider->interactable()) return;
  const auto where = locate_widget(slider->object(), screen_size_of(engine_));
  if (!where) return;
  const float before = slider->value();
  slider->set_value(slider->value_at(e.point, where->box));
  if (slider->value() != before) nodes_stale_ = true;  // its bindings may have changed the screen
}

void PointerEvents::end(const Event& e) {
  // Applies the release point to a dragged slider before its press is dropped.
  move(e);
  Press* p = find_press(e.source, e.id);
  if (!p) return;
  // Copied out because the erase below invalidates p.
  Ref<Component> handler = p->handler;
  std::erase_if(presses_, [&](const Press& q) { return q.source == e.source && q.id == e.id; });
  auto* button = dynamic_cast<PushButton*>(handler.get());
  if (!button) return;
  // An earlier event in this frame, or the move above, may have changed the screen, so the release
  // is tested against current widgets.
  if (nodes_stale_) refresh();
  const WidgetNode* n = hit(e.point);
  if (!n || handler_for(*n->object) != button) return;  // released elsewhere: no click
  button->click();
  nodes_stale_ = true;
}

void PointerEvents::update_buttons(glm::vec2 mouse, bool have_mouse) {
  const WidgetNode* over = have_mouse ? hit(mouse) : nullptr;
  Component* hover = over ? handler_for(*over->object) : nullptr;
  for (PushButton* b : engine_.find_all<PushButton>()) {
    bool hovered = b == hover;
    bool held = false;
    for (const Press& p : presses_) {
      if (p.handler.get() != b) continue;
      held = true;
      const WidgetNode* n = hit(p.point);
      // A held button whose pointer has slid off gets held true and hovered false, unless another
      // pointer is over it.
      hovered = hovered || (n && handler_for(*n->object) == b);
    }
    b->set_pointer_state(hovered, held);
  }
}

void PointerEvents::on_frame_start() {
  refresh();
  InputState* in = engine_.service<InputState>();
  std::vector<Event> events;
  glm::vec2 mouse{0.0f};
  // A pointer captured for looking has no place on the screen: its clicks
  // fire the rifle, they never press a button the player cannot see.
  const bool have_mouse = in && !in->pointer_captured();
  if (have_mouse) {
    mouse = in->pointer();
    events.push_back(
        {Source::Mouse, 0, mouse, in->button_pressed(MouseButton::Left), in->button_released(MouseButton::Left)});
  } else {
    // Dropping the press here means a release after the capture ends cannot click the button it
    // began on.
    std::erase_if(presses_, [](const Press& p) { return p.source == Source::Mouse; });
  }
  if (in) {
    // Fingers lifted in an earlier frame are no longer over anything.
    std::erase_if(touches_over_, [&](int64_t id) {
      return std::none_of(in->touches().begin(), in->touches().end(), [&](const Touch& t) { return t.id == id; });
    });
    for (const Touch& t : in->touches())
      events.push_back({Source::Touch, t.id, t.position, t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended});
  } else {
    touches_over_.clear();
  }

  // A tap that goes down and up within one frame runs begin and then end, so it still clicks. A
  // plain release skips the move branch because end moves first.
  for (const Event& e : events) {
    if (e.down)
      begin(e);
    else if (!e.up)
      move(e);
    if (e.up) end(e);
  }
  if (nodes_stale_) refresh();
  pointer_over_widget_ = have_mouse && hit(mouse) != nullptr;
  update_buttons(mouse, have_mouse);
}

}  // namespace hs
