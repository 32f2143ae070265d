/*
 * Turns input fed between frames into one steady picture per frame. Most feeding calls append to
 * incoming queues or sums; begin_frame drains these into the state the readers see, and end_frame
 * wipes edges, motion and axes while held keys and buttons carry over. Keys, mouse buttons, pad
 * buttons and triggers share one edge rule, so a press or release reads alike for them. A lifted
 * finger or removed pad stays stored for one frame so that its end can be read. Pointer position,
 * capture and the last device change at once, without waiting for begin_frame.
 */
#include "platform/input/input_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <utility>

namespace hs {

std::string InputState::fold(std::string_view name) {
  std::string out(name);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII bytes.
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

void InputState::queue(Change c, size_t slot) { incoming_[slot].push_back(std::move(c)); }

void InputState::press_key(std::string_view name) {
  last_device_ = InputDevice::Mouse;
  // The button here is only filler: begin_frame looks at it just when is_key is false.
  queue({true, fold(name), MouseButton::Left, true}, 0);
}
void InputState::release_key(std::string_view name) { queue({true, fold(name), MouseButton::Left, false}, 0); }
void InputState::press_button(MouseButton b) {
  last_device_ = InputDevice::Mouse;
  queue({false, {}, b, true}, 0);
}
void InputState::release_button(MouseButton b) { queue({false, {}, b, false}, 0); }

void InputState::tap_key(std::string_view name) {
  last_device_ = InputDevice::Mouse;
  queue({true, fold(name), MouseButton::Left, true}, 0);
  // The release waits in slot 1, which begin_frame shifts to slot 0 after applying the press, so
  // the key reads held for one whole frame.
  queue({true, fold(name), MouseButton::Left, false}, 1);
}

void InputState::tap_button(MouseButton b) {
  last_device_ = InputDevice::Mouse;
  queue({false, {}, b, true}, 0);
  queue({false, {}, b, false}, 1);
}

void InputState::add_wheel(int steps) {
  if (steps != 0) last_device_ = InputDevice::Mouse;
  incoming_wheel_ += steps;
}
void InputState::add_look(glm::vec2 delta_pixels) {
  if (delta_pixels != glm::vec2(0.0f)) last_device_ = InputDevice::Mouse;
  incoming_look_ += delta_pixels;
}
// Axis names are kept as given, not folded like key names, so setting and reading must agree in
// case. A second value for the same name before the next frame replaces the first.
void InputState::set_axis(std::string_view name, float value) { incoming_axes_[std::string(name)] = value; }
void InputState::set_pointer(glm::vec2 position) { pointer_ = position; }

void InputState::touch_down(int64_t id, glm::vec2 position) {
  last_device_ = InputDevice::Touch;
  incoming_touches_.push_back({id, position, 0});
}
void InputState::touch_move(int64_t id, glm::vec2 position) {
  last_device_ = InputDevice::Touch;
  incoming_touches_.push_back({id, position, 1});
}
void InputState::touch_up(int64_t id, glm::vec2 position) { incoming_touches_.push_back({id, position, 2}); }

void InputState::gamepad_added(int64_t device) { incoming_pads_.push_back({device, 0}); }
void InputState::gamepad_removed(int64_t device) { incoming_pads_.push_back({device, 1}); }
void InputState::gamepad_axis(int64_t device, GamepadAxis axis, float value) {
  // A stick at rest drifts; only a deliberate push names the pad.
  if (std::fabs(value) > 0.5f) last_device_ = InputDevice::Gamepad;
  incoming_pads_.push_back({device, 4, {}, axis, value});
}
void InputState::gamepad_press(int64_t device, std::string_view button) {
  last_device_ = InputDevice::Gamepad;
  incoming_pads_.push_back({device, 2, fold(button)});
}
void InputState::gamepad_release(int64_t device, std::string_view button) {
  incoming_pads_.push_back({device, 3, fold(button)});
}

// Wanting capture does not capture by itself; set_pointer_captured must still be called
// afterwards. Withdrawing the wish drops the capture here, so captured_ is never true without it.
void InputState::want_pointer_capture(bool on) {
  capture_wanted_ = on;
  if (!on) captured_ = false;
}

void InputState::release_everything() {
  // Going through apply gives each held key a released edge, where clearing the map would make it
  // vanish without one.
  for (auto& [name, e] : keys_) apply(e, false);
  for (Edge& b : buttons_) apply(b, false);
  for (auto& [id, pad] : pads_)
    for (auto& [name, e] : pad.buttons) apply(e, false);
  // Presses still on their way belong to the window we no longer have.
  incoming_[0].clear();
  incoming_[1].clear();
  captured_ = false;
}

void InputState::set_stick_dead_zone(float dz) {
  // std::clamp would hand NaN straight through, so non-finite values fall back to the default
  // first. The 0.95 ceiling keeps the divisor in stick at 0.05 or more.
  dead_zone_ = std::isfinite(dz) ? std::clamp(dz, 0.0f, 0.95f) : kDefaultStickDeadZone;
}

void InputState::apply_pads() {
  // Pads removed last frame have shown their releases by now. This must come before the new
  // changes, or a pad removed in this batch would be erased before anyone could read them.
  std::erase_if(pads_, [](const auto& p) { return p.second.gone; });
  for (const PadChange& c : incoming_pads_) {
    if (c.kind == 1) {
      auto it = pads_.find(c.device);
      // Looked up with find, so that removing an unknown pad does not create it.
      if (it == pads_.end() || it->second.gone) continue;
      Pad& pad = it->second;
      for (auto& [name, e] : pad.buttons) apply(e, false);
      pad.axes.fill(0.0f);
      pad.gone = true;
      continue;
    }
    // The lookup creates a missing pad, which is why kind 0 needs no branch of its own.
    Pad& pad = pads_[c.device];
    if (pad.gone) pad = Pad{};  // the same id back again
    if (c.kind == 2 || c.kind == 3) {
      apply(pad.buttons[c.button], c.kind == 2);
    } else if (c.kind == 4) {
      const size_t i = static_cast<size_t>(c.axis);
      const bool is_trigger = c.axis == GamepadAxis::LeftTrigger || c.axis == GamepadAxis::RightTrigger;
      const float v = std::isfinite(c.value) ? std::clamp(c.value, is_trigger ? 0.0f : -1.0f, 1.0f) : 0.0f;
      pad.axes[i] = v;
      if (is_trigger) {
        Edge& e = pad.buttons[c.axis == GamepadAxis::LeftTrigger ? "lefttrigger" : "righttrigger"];
        // The threshold depends on the current state: at 0.45 a free trigger stays free (below
        // 0.5), while a held one stays held until it drops below 0.4.
        apply(e, v >= (e.held ? kTriggerRelease : kTriggerPress));
      }
    }
  }
  incoming_pads_.clear();
}

glm::vec2 InputState::stick(GamepadAxis x_axis) const {
  const size_t i = static_cast<size_t>(x_axis);
  glm::vec2 best(0.0f);
  for (const auto& [id, pad] : pads_) {
    if (pad.gone) continue;
    // Relies on each stick's Y following its X in GamepadAxis, so x_axis must be LeftX or RightX.
    const glm::vec2 v(pad.axes[i], pad.axes[i + 1]);
    // Picks a whole stick from one pad, never X from one and Y from another. Squared lengths are
    // enough for comparing.
    if (glm::dot(v, v) > glm::dot(best, best)) best = v;
  }
  // A radial dead zone: diagonals are treated like the axes.
  const float len = glm::length(best);
  if (len <= dead_zone_) return glm::vec2(0.0f);
  // With a dead zone of 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5. A corner push of (1, 1) has
  // length 1.41 and would give about 1.5, so it is capped at 1. The length is above zero here,
  // which makes the division below valid.
  const float scaled = std::min(1.0f, (len - dead_zone_) / (1.0f - dead_zone_));
  return best * (scaled / len);
}

int InputState::gamepad_count() const {
  // A removed pad stays in the map for a frame, so the map's size would count too many.
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const auto& p) { return !p.second.gone; }));
}

float InputState::trigger(GamepadAxis axis) const {
  float best = 0.0f;
  for (const auto& [id, pad] : pads_)
    if (!pad.gone) best = std::max(best, pad.axes[static_cast<size_t>(axis)]);
  return best;
}

namespace {
// Unlike the stick and trigger reads, this does not skip removed pads, since their released edges
// are what the last frame is kept for.
template <class Pads, class F>
bool any_pad(const Pads& pads, const std::string& name, F&& test) {
  for (const auto& [id, pad] : pads) {
    auto it = pad.buttons.find(name);
    if (it != pad.buttons.end() && test(it->second)) return true;
  }
  return false;
}
}  // namespace

bool InputState::pad_held(std::string_view button) const {
  return any_pad(pads_, fold(button), [](const Edge& e) { return e.held; });
}
bool InputState::pad_pressed(std::string_view button) const {
  return any_pad(pads_, fold(button), [](const Edge& e) { return e.pressed; });
}
// Edges are per pad, so this can be true while pad_held is too: one pad lets go of a button
// another still holds.
bool InputState::pad_released(std::string_view button) const {
  return any_pad(pads_, fold(button), [](const Edge& e) { return e.released; });
}

void InputState::apply_touches() {
  // Lifted fingers were shown for one frame; the rest start out stationary.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = glm::vec2(0.0f);
  }
  // A finger gets one beginning or one end per frame. A change that would
  // be its second (a tap shorter than a frame, a lift and a new touch under
  // a reused id) waits for the next frame, and so does everything fed for
  // that finger after it, so that nothing is seen out of order.
  std::vector<TouchChange> later;
  std::vector<int64_t> held_back;
  // Down, up, down for one id in a single batch takes three frames: Began, then Ended, then Began
  // again. Other fingers' changes are not delayed by it.
  for (const TouchChange& c : incoming_touches_) {
    if (std::find(held_back.begin(), held_back.end(), c.id) != held_back.end()) {
      later.push_back(c);
      continue;
    }
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == c.id; });
    const bool ended_now = it != touches_.end() && it->phase == TouchPhase::Ended;
    const bool began_now = it != touches_.end() && it->phase == TouchPhase::Began;
    if (ended_now || (c.kind == 2 && began_now)) {
      held_back.push_back(c.id);
      later.push_back(c);
      continue;
    }
    if (c.kind == 0 && it == touches_.end()) {
      touches_.push_back({c.id, c.position, glm::vec2(0.0f), TouchPhase::Began});
      continue;
    }
    if (it == touches_.end()) continue;  // a finger we never saw go down
    // A repeated down of a finger already on the screen reads as a move.
    it->delta += c.position - it->position;
    it->position = c.position;
    if (c.kind == 2) {
      it->phase = TouchPhase::Ended;
    } else if (it->phase == TouchPhase::Stationary) {
      // Only a stationary finger turns Moved. One that went down this frame keeps Began, though
      // its position and delta already include the move.
      it->phase = TouchPhase::Moved;
    }
  }
  // Held-back changes now head the queue, ahead of anything fed later, which keeps each finger's
  // order.
  incoming_touches_ = std::move(later);
}

// Only sets edges, never clears them; end_frame does that. A press and release in one batch
// therefore leave both edges set and held false.
void InputState::apply(Edge& e, bool down) {
  // A press of a held key (or a release of a free one) is no edge.
  if (down && !e.held) e.pressed = true;
  if (!down && e.held) e.released = true;
  e.held = down;
}

void InputState::begin_frame() {
  end_frame();  // a driver that skipped the engine's frame end still starts clean
  for (Change& c : incoming_[0]) apply(c.is_key ? keys_[c.key] : buttons_[index(c.button)], c.down);
  // Must follow the loop above, or a tap's release would land in the same frame as its press.
  // Events fed from now on queue behind that release.
  incoming_[0] = std::move(incoming_[1]);
  incoming_[1].clear();
  wheel_ = std::exchange(incoming_wheel_, 0);
  look_ = std::exchange(incoming_look_, glm::vec2(0.0f));
  turn_ = std::exchange(incoming_turn_, glm::vec2(0.0f));
  axes_ = std::exchange(incoming_axes_, {});
  apply_touches();
  apply_pads();
  focus_lost_ = std::exchange(incoming_focus_lost_, false);
  // Runs last so that presses applied just above are released as well; such a key reads pressed
  // and released, but not held.
  if (focus_lost_) release_everything();
}

void InputState::end_frame() {
  for (auto it = keys_.begin(); it != keys_.end();) {
    it->second.pressed = it->second.released = false;
    // Free keys are dropped, and the readers treat a missing entry as not held and without edges.
    // Pad buttons below work the same way.
    it = it->second.held ? std::next(it) : keys_.erase(it);
  }
  for (Edge& b : buttons_) b.pressed = b.released = false;
  for (auto& [id, pad] : pads_) {
    for (auto it = pad.buttons.begin(); it != pad.buttons.end();) {
      it->second.pressed = it->second.released = false;
      it = it->second.held ? std::next(it) : pad.buttons.erase(it);
    }
  }
  wheel_ = 0;
  look_ = glm::vec2(0.0f);
  turn_ = glm::vec2(0.0f);
  axes_.clear();
  focus_lost_ = false;
}

bool InputState::key_held(std::string_view name) const {
  auto it = keys_.find(fold(name));
  return it != keys_.end() && it->second.held;
}

bool InputState::key_pressed(std::string_view name) const {
  auto it = keys_.find(fold(name));
  return it != keys_.end() && it->second.pressed;
}

// A trigger counts when it crosses its press mark, as it is stored among the pad's buttons; stick
// motion does not.
bool InputState::any_pressed() const {
  for (const auto& [name, e] : keys_)
    if (e.pressed) return true;
  for (const Edge& b : buttons_)
    if (b.pressed) return true;
  for (const Touch& t : touches_)
    if (t.phase == TouchPhase::Began) return true;
  for (const auto& [id, pad] : pads_)
    for (const auto& [name, e] : pad.buttons)
      if (e.pressed) return true;
  return false;
}

bool InputState::key_released(std::string_view name) const {
  auto it = keys_.find(fold(name));
  return it != keys_.end() && it->second.released;
}

float InputState::axis(std::string_view name) const {
  auto it = axes_.find(std::string(name));
  return it == axes_.end() ? 0.0f : it->second;
}

}  // namespace hs
