#include "platform/input/input_state.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>

namespace hs {

std::string InputState::fold(std::string_view name) {
  std::string out(name);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

void InputState::queue(Change c, size_t slot) { incoming_[slot].push_back(std::move(c)); }

void InputState::press_key(std::string_view name) { queue({true, fold(name), MouseButton::Left, true}, 0); }
void InputState::release_key(std::string_view name) { queue({true, fold(name), MouseButton::Left, false}, 0); }
void InputState::press_button(MouseButton b) { queue({false, {}, b, true}, 0); }
void InputState::release_button(MouseButton b) { queue({false, {}, b, false}, 0); }

void InputState::tap_key(std::string_view name) {
  queue({true, fold(name), MouseButton::Left, true}, 0);
  queue({true, fold(name), MouseButton::Left, false}, 1);
}

void InputState::tap_button(MouseButton b) {
  queue({false, {}, b, true}, 0);
  queue({false, {}, b, false}, 1);
}

void InputState::add_wheel(int steps) { incoming_wheel_ += steps; }
void InputState::add_look(glm::vec2 delta_pixels) { incoming_look_ += delta_pixels; }
void InputState::set_axis(std::string_view name, float value) { incoming_axes_[std::string(name)] = value; }
void InputState::set_pointer(glm::vec2 position) { pointer_ = position; }

void InputState::touch_down(int64_t id, glm::vec2 position) { incoming_touches_.push_back({id, position, 0}); }
void InputState::touch_move(int64_t id, glm::vec2 position) { incoming_touches_.push_back({id, position, 1}); }
void InputState::touch_up(int64_t id, glm::vec2 position) { incoming_touches_.push_back({id, position, 2}); }

void InputState::apply_touches() {
  // Lifted fingers were shown for one frame; the rest start out stationary.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = glm::vec2(0.0f);
  }
  for (const TouchChange& c : incoming_touches_) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == c.id; });
    if (c.kind == 0) {
      if (it == touches_.end()) {
        touches_.push_back({c.id, c.position, glm::vec2(0.0f), TouchPhase::Began});
      } else {
        it->delta += c.position - it->position;
        it->position = c.position;
      }
      continue;
    }
    if (it == touches_.end()) continue;  // a finger we never saw go down
    it->delta += c.position - it->position;
    it->position = c.position;
    if (c.kind == 2) {
      it->phase = TouchPhase::Ended;
    } else if (it->phase == TouchPhase::Stationary) {
      it->phase = TouchPhase::Moved;
    }
  }
  incoming_touches_.clear();
}

void InputState::apply(Edge& e, bool down) {
  // A press of a held key (or a release of a free one) is no edge.
  if (down && !e.held) e.pressed = true;
  if (!down && e.held) e.released = true;
  e.held = down;
}

void InputState::begin_frame() {
  end_frame();  // a driver that skipped the engine's frame end still starts clean
  for (Change& c : incoming_[0]) apply(c.is_key ? keys_[c.key] : buttons_[index(c.button)], c.down);
  incoming_[0] = std::move(incoming_[1]);
  incoming_[1].clear();
  wheel_ = std::exchange(incoming_wheel_, 0);
  look_ = std::exchange(incoming_look_, glm::vec2(0.0f));
  axes_ = std::exchange(incoming_axes_, {});
  apply_touches();
}

void InputState::end_frame() {
  for (auto it = keys_.begin(); it != keys_.end();) {
    it->second.pressed = it->second.released = false;
    it = it->second.held ? std::next(it) : keys_.erase(it);
  }
  for (Edge& b : buttons_) b.pressed = b.released = false;
  wheel_ = 0;
  look_ = glm::vec2(0.0f);
  axes_.clear();
}

bool InputState::key_held(std::string_view name) const {
  auto it = keys_.find(fold(name));
  return it != keys_.end() && it->second.held;
}

bool InputState::key_pressed(std::string_view name) const {
  auto it = keys_.find(fold(name));
  return it != keys_.end() && it->second.pressed;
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
