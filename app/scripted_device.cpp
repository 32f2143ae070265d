/*
 * Turns script input into SDL events and passes each one through feed(), so nothing here writes
 * the input state directly. Positions for motion and button events start from the pointer the
 * input state reports, so no second copy can drift from it. A tap feeds its press at once and
 * queues the release in later_; the caller has to run a frame and then call after_frame(), or the
 * button, key or finger stays down.
 */
#include "app/scripted_device.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <SDL_touch.h>

#include "platform/input/sdl_input.h"

namespace hs {

namespace {

// The touch device a script's fingers are on: any id but SDL's mouse one.
constexpr SDL_TouchID kScriptTouch = 1;

Uint8 sdl_button(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return SDL_BUTTON_LEFT;
    case MouseButton::Right: return SDL_BUTTON_RIGHT;
    case MouseButton::Middle: return SDL_BUTTON_MIDDLE;
  }
  // Reached only by a value outside the three enumerators; such a value counts as the left button.
  return SDL_BUTTON_LEFT;
}

}  // namespace

void ScriptedDevice::feed(const SDL_Event& e) const {
  const glm::vec2 size = window_();
  feed_sdl_event(input_, e, glm::ivec2(size));
}

void ScriptedDevice::move_to(glm::vec2 at) {
  const glm::vec2 size = window_();
  // The last pixel is size - 1: in a 1280 x 720 window a request for (2000, -5) becomes (1279, 0).
  // The inner max keeps the upper bound from going below the lower one when the window has no
  // size.
  at = glm::clamp(at, glm::vec2(0.0f), glm::max(size - 1.0f, glm::vec2(0.0f)));
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // Both ends are rounded before they are subtracted, so the motion is whole pixels: 10.4 to 20.6
  // gives 21 - 10 = 11.
  const glm::ivec2 to(glm::round(at)), from(glm::round(input_.pointer()));
  e.motion.xrel = to.x - from.x;
  e.motion.yrel = to.y - from.y;
  // A captured pointer reports motion only; the cursor has no place.
  const glm::ivec2 cursor = input_.pointer_captured() ? from : to;
  e.motion.x = cursor.x;
  e.motion.y = cursor.y;
  feed(e);
}

void ScriptedDevice::look(glm::vec2 delta) {
  // A captured pointer gets the delta unclamped, so a turn is not cut short at the window's edge.
  // A free pointer goes through move_to, which stops it at the border.
  if (input_.pointer_captured()) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(input_.pointer().x);
    e.motion.y = static_cast<Sint32>(input_.pointer().y);
    e.motion.xrel = static_cast<Sint32>(std::lround(delta.x));
    e.motion.yrel = static_cast<Sint32>(std::lround(delta.y));
    feed(e);
    return;
  }
  move_to(input_.pointer() + delta);
}

SDL_Event ScriptedDevice::mouse_button(MouseButton b, bool down) const {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = sdl_button(b);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(input_.pointer().x);
  e.button.y = static_cast<Sint32>(input_.pointer().y);
  return e;
}

void ScriptedDevice::button(MouseButton b, bool down) { feed(mouse_button(b, down)); }

void ScriptedDevice::tap_button(MouseButton b) {
  feed(mouse_button(b, true));
  // The release is built now, so it carries the pointer position of the tap even if the pointer
  // moves before it is fed.
  later_.push_back(mouse_button(b, false));
}

SDL_Event ScriptedDevice::key_event(std::string_view sdl_name, bool down) const {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  const std::string name(sdl_name);
  // SDL answers an unknown name with SDLK_UNKNOWN, and the event is still fed.
  e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  return e;
}

void ScriptedDevice::key(std::string_view sdl_name, bool down) { feed(key_event(sdl_name, down)); }

void ScriptedDevice::tap_key(std::string_view sdl_name) {
  feed(key_event(sdl_name, true));
  later_.push_back(key_event(sdl_name, false));
}

void ScriptedDevice::wheel(int steps) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = steps;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  feed(e);
}

SDL_Event ScriptedDevice::finger(int64_t id, glm::vec2 at, int kind) const {
  // At least 1 x 1, so the divisions below never divide by zero. In a 1280 x 720 window the point
  // (640, 180) becomes (0.5, 0.25).
  const glm::vec2 size = glm::max(window_(), glm::vec2(1.0f));
  SDL_Event e{};
  // Any kind other than 0 and 2 is a motion.
  e.type = kind == 0 ? SDL_FINGERDOWN : kind == 2 ? SDL_FINGERUP : SDL_FINGERMOTION;
  e.tfinger.touchId = kScriptTouch;
  e.tfinger.fingerId = id;
  // SDL gives fingers as shares of the window.
  e.tfinger.x = std::clamp(at.x / size.x, 0.0f, 1.0f);
  e.tfinger.y = std::clamp(at.y / size.y, 0.0f, 1.0f);
  e.tfinger.pressure = kind == 2 ? 0.0f : 1.0f;
  return e;
}

void ScriptedDevice::touch(int64_t id, glm::vec2 at, int kind) { feed(finger(id, at, kind)); }

void ScriptedDevice::tap(int64_t id, glm::vec2 at) {
  feed(finger(id, at, 0));
  later_.push_back(finger(id, at, 2));
}

void ScriptedDevice::after_frame() {
  std::vector<SDL_Event> now;
  // The queue is emptied before anything is fed, so each release goes out once and the loop runs
  // over a list of its own.
  now.swap(later_);
  for (const SDL_Event& e : now) feed(e);
}

}  // namespace hs
