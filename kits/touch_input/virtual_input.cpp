/*
 * Folds mouse, keyboard, gamepad and touch into one set of axes and button edges, rebuilt in
 * on_frame_start and then read through the const queries. Touch goes first: read_touches ties
 * fingers to areas through claims and lets the areas add into a TouchOutput, to which the devices
 * are then added. Axes are overwritten, scripted values replace them, and set_button derives edges
 * by comparing with the previous frame. Under a modal panel the reading is skipped, so the same
 * later steps write zeros and release whatever was held.
 */
#include "kits/touch_input/virtual_input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/render/frame_draw_data.h"
#include "platform/ui/pointer_events.h"

namespace hs {

namespace {

// Two keys for one direction count once: D with Right gives 1, and D against A cancels to 0 in the
// caller.
float held_pair(const InputState& in, const char* a, const char* b) {
  return in.key_held(a) || in.key_held(b) ? 1.0f : 0.0f;
}

// Zero passes, so a setting of 0 silences its source instead of falling back to the default.
bool sane(float v) { return std::isfinite(v) && v >= 0.0f; }

}  // namespace

VirtualInput::VirtualInput(Engine& engine, VirtualInputSettings settings) : engine_(engine) {
  set_settings(settings);
  // These entries must stay in the map: on_frame_start writes through find() without checking for
  // a miss.
  for (std::string_view name : {kMouseX, kMouseY, kScrollWheel, kHorizontal, kVertical})
    axes_.emplace(std::string(name), 0.0f);
}

void VirtualInput::set_settings(const VirtualInputSettings& s) {
  const VirtualInputSettings d;
  // Each value is judged alone, so one bad sensitivity does not discard the others.
  settings_.mouse_look = sane(s.mouse_look) ? s.mouse_look : d.mouse_look;
  settings_.touch_look = sane(s.touch_look) ? s.touch_look : d.touch_look;
  settings_.gamepad_look = sane(s.gamepad_look) ? s.gamepad_look : d.gamepad_look;
  settings_.wheel_step = sane(s.wheel_step) ? s.wheel_step : d.wheel_step;
  settings_.invert_y = s.invert_y;
}

float VirtualInput::axis(std::string_view name) const {
  if (auto it = axes_.find(name); it != axes_.end()) return it->second;
  const InputState* in = engine_.service<InputState>();
  return in && !modal() ? in->axis(name) : 0.0f;
}

bool VirtualInput::button_held(std::string_view name) const {
  // A missing entry is normal and reads as not held, since buttons other than the two Fire ones
  // are erased when idle.
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held;
}

bool VirtualInput::button_pressed(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.pressed;
}

bool VirtualInput::button_released(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.released;
}

void VirtualInput::add_area(TouchArea& area) {
  const Ref<TouchArea> ref(&area);
  if (std::find(areas_.begin(), areas_.end(), ref) == areas_.end()) areas_.push_back(ref);
}

void VirtualInput::remove_area(TouchArea& area) {
  const Ref<TouchArea> ref(&area);
  std::erase(areas_, ref);
  // A finger whose claim goes here stays unclaimed until it lifts, because read_touches makes
  // claims only in the Began phase.
  std::erase_if(claims_, [&](const Claim& c) { return c.area == ref; });
}

void VirtualInput::add_modal(Component& panel) {
  const Ref<Component> ref(&panel);
  if (std::find(modals_.begin(), modals_.end(), ref) == modals_.end()) modals_.push_back(ref);
  if (auto* in = engine_.service<InputState>()) in->set_pointer_captured(false);
}

void VirtualInput::remove_modal(Component& panel) { std::erase(modals_, Ref<Component>(&panel)); }

bool VirtualInput::modal() const {
  // A listed panel blocks input only while it is active.
  return std::any_of(modals_.begin(), modals_.end(), [](const Ref<Component>& m) { return m && m->active(); });
}

void VirtualInput::let_go_of_fingers() {
  // An area is told once per claim, so one holding two fingers gets let_go twice.
  for (const Claim& c : claims_)
    if (TouchArea* a = c.area.get()) a->let_go();
  claims_.clear();
}

bool VirtualInput::update_capture(InputState& in, bool over_widget) {
  if (!in.pointer_capture_wanted()) return true;
  if (!in.pointer_captured()) {
    const bool pressed = in.button_pressed(MouseButton::Left) || in.button_pressed(MouseButton::Right) ||
                         in.button_pressed(MouseButton::Middle);
    // The caller has already set the taken flags from this frame's press, so setting them here
    // overrides that. They last until the next press of the same button, so holding the capturing
    // press never fires. The middle button needs no flag, as it feeds no Fire button.
    if (pressed && !over_widget) {
      in.set_pointer_captured(true);
      // A player clicks into the view to start looking, not to shoot.
      if (in.button_pressed(MouseButton::Left)) left_taken_ = true;
      if (in.button_pressed(MouseButton::Right)) right_taken_ = true;
    }
    // The motion that brought the cursor here was the cursor's, not a look.
    return false;
  }
  return true;
}

TouchScreen VirtualInput::screen() const {
  TouchScreen s;
  // The default stands in for a zero or negative size, because shares and the look pads' scale
  // divide by it.
  glm::ivec2 size = FrameDrawData::kDefaultScreenSize;
  if (const auto* draw = engine_.service<FrameDrawData>(); draw && draw->screen_size().x > 0 &&
                                                           draw->screen_size().y > 0)
    size = draw->screen_size();
  s.size = glm::vec2(size);
  s.look_per_height = settings_.touch_look;
  return s;
}

TouchArea* VirtualInput::area_for(glm::vec2 share) {
  // Empty references must go first: the loop below uses each pointer without a null check.
  std::erase_if(areas_, [](const Ref<TouchArea>& a) { return a.empty(); });
  TouchArea* best = nullptr;
  for (const Ref<TouchArea>& ref : areas_) {
    TouchArea* a = ref.get();
    if (!a->active() || !a->takes_finger() || !a->contains(share)) continue;
    // The strict comparison lets the area added first win when orders are equal.
    if (!best || a->order > best->order) best = a;
  }
  return best;
}

void VirtualInput::read_touches(const InputState& in, TouchOutput& out) {
  const TouchScreen sc = screen();
  const std::vector<Touch>& touches = in.touches();
  // Fingers gone without an end (the input was reset) free their areas.
  std::erase_if(claims_, [&](const Claim& c) {
    return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == c.finger; });
  });
  for (const Touch& t : touches) {
    auto claim = std::find_if(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.finger == t.id; });
    const PointerEvents* widgets = engine_.service<PointerEvents>();
    // On a 1280-wide screen, a finger that landed at x 630 and slid 20 has position 650: its
    // landing share of 0.492 picks the left half, where 0.508 would pick the right.
    if (claim == claims_.end() && t.phase == TouchPhase::Began && !(widgets && widgets->touch_over_widget(t.id))) {
      // Where the finger landed, before any motion fed in the same frame.
      if (TouchArea* a = area_for(sc.share(t.position - t.delta))) {
        claims_.push_back({t.id, Ref<TouchArea>(a)});
        // push_back may move the vector's storage, so the iterator is taken anew.
        claim = claims_.end() - 1;
      }
    }
    if (claim == claims_.end()) continue;  // began outside every area: never taken up
    if (TouchArea* a = claim->area.get(); a && a->active()) a->finger(t, sc, out);
    // Erased only after finger() has run, so the area still sees the Ended phase.
    if (t.phase == TouchPhase::Ended) claims_.erase(claim);
  }
}

void VirtualInput::set_button(std::string_view name, bool held, bool tapped) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Edge{}).first;
  Edge& e = it->second;
  // The old state must be read before it is overwritten. A hold gives pressed in its first frame
  // and released in the first frame after it; a tap gives both at once with held false, and both
  // clear in the next frame.
  const bool was = e.held;
  // A press and release between two frames (a quick click) shows both edges.
  const bool tap = !was && !held && tapped;
  e.held = held;
  e.pressed = (!was && held) || tap;
  e.released = (was && !held) || tap;
}

void VirtualInput::on_frame_start() {
  InputState* in = engine_.service<InputState>();
  std::erase_if(modals_, [](const Ref<Component>& m) { return m.empty(); });
  const bool blocked = modal();
  TouchOutput touch;
  if (blocked) {
    let_go_of_fingers();
    if (in) {
      in->set_pointer_captured(false);
      // A press made on the panel stays the panel's after it closes.
      if (in->button_pressed(MouseButton::Left)) left_taken_ = true;
      if (in->button_pressed(MouseButton::Right)) right_taken_ = true;
    }
  } else if (in) {
    read_touches(*in, touch);
  }

  glm::vec2 look = touch.look;
  glm::vec2 move = touch.move;
  float wheel = 0.0f;
  bool fire1 = false, fire2 = false, tap1 = false, tap2 = false;
  if (in && !blocked) {
    // The cap keeps a long hitch from swinging the view through the stick. At 30 per second, a
    // full stick over 0.016 s adds 0.48.
    const float dt = static_cast<float>(std::min(engine_.clock().real_delta(), Clock::kMaxFrameSeconds));
    const PointerEvents* widgets = engine_.service<PointerEvents>();
    const bool over_widget = widgets && widgets->pointer_over_widget();
    // Decided at the press alone, so a press begun on a widget stays the widget's even when the
    // cursor slides off it.
    if (in->button_pressed(MouseButton::Left)) left_taken_ = over_widget;
    if (in->button_pressed(MouseButton::Right)) right_taken_ = over_widget;
    // Pixels grow downwards; looking up is positive.
    if (update_capture(*in, over_widget))
      look += glm::vec2(in->look_delta().x, -in->look_delta().y) * settings_.mouse_look;
    // A phone turned in the hand looks whether or not a pointer is held.
    look += glm::vec2(in->device_turn().x, -in->device_turn().y) * settings_.mouse_look;
    look += in->right_stick() * (settings_.gamepad_look * dt);
    const int shoulders = (in->pad_pressed("rightshoulder") ? 1 : 0) - (in->pad_pressed("leftshoulder") ? 1 : 0);
    wheel = static_cast<float>(in->wheel() + shoulders) * settings_.wheel_step;
    move += in->left_stick();
    move.x += held_pair(*in, "D", "Right") - held_pair(*in, "A", "Left");
    move.y += held_pair(*in, "W", "Up") - held_pair(*in, "S", "Down");
    // Read after update_capture, which may have just taken this frame's press.
    const bool left = !left_taken_, right = !right_taken_;
    // Both edges must come from the same device: a mouse press and a trigger release in one frame
    // are no tap.
    const auto tapped = [&](MouseButton b, const char* trigger) {
      return (in->button_pressed(b) && in->button_released(b) && (b == MouseButton::Left ? left : right)) ||
             (in->pad_pressed(trigger) && in->pad_released(trigger));
    };
    fire1 = (left && in->button_held(MouseButton::Left)) || in->pad_held("righttrigger");
    fire2 = (right && in->button_held(MouseButton::Right)) || in->pad_held("lefttrigger");
    tap1 = tapped(MouseButton::Left, "righttrigger");
    tap2 = tapped(MouseButton::Right, "lefttrigger");
  }
  // Applied to the sum, so mouse, touch and stick all turn over; scripted values come later and
  // are not inverted.
  if (settings_.invert_y) look.y = -look.y;

  // The five axes exist from construction: found in place, no key is built per frame.
  const auto set_axis = [this](std::string_view name, float v) { axes_.find(name)->second = v; };
  set_axis(kMouseX, look.x);
  set_axis(kMouseY, look.y);
  set_axis(kScrollWheel, wheel);
  // Sources add before the clamp: a stick at 0.6 with D held makes 1.6 and reads as 1.
  set_axis(kHorizontal, std::clamp(move.x, -1.0f, 1.0f));
  set_axis(kVertical, std::clamp(move.y, -1.0f, 1.0f));
  // Scripted values go in last and unclamped, replacing the devices' sum.
  if (in && !blocked)
    for (auto& [name, value] : axes_)
      if (in->axis_set(name)) value = in->axis(name);

  auto from_touch = [&](std::string_view name) {
    auto it = touch.held.find(std::string(name));
    return it != touch.held.end() && it->second;
  };
  // set_button must run once per button and frame: a second call would compare with this frame's
  // state and lose the pressed edge. That is why the loops below pass over both Fire names.
  set_button(kFire1, fire1 || from_touch(kFire1), tap1);
  set_button(kFire2, fire2 || from_touch(kFire2), tap2);
  for (auto& [name, held] : touch.held)
    if (name != kFire1 && name != kFire2) set_button(name, held, false);
  // Other buttons no finger holds any more let go, then are forgotten.
  for (auto it = buttons_.begin(); it != buttons_.end();) {
    const std::string& name = it->first;
    if (name != kFire1 && name != kFire2 && !touch.held.contains(name)) {
      // A button held in frame 1 and missing from frame 2 on is released in frame 2, has that edge
      // cleared in frame 3 and is erased in frame 4.
      if (!it->second.held && !it->second.released) {
        it = buttons_.erase(it);
        continue;
      }
      set_button(name, false, false);
    }
    ++it;
  }
}

}  // namespace hs
