/*
 * Translates one SDL event at a time into calls on an InputState, and carries the wish for a
 * captured pointer back to SDL. `feed_sdl_event` holds the switch; the converters above it map
 * SDL's button and axis codes and scale finger positions, returning false for codes the engine has
 * no value for. No state is stored here: a controller opened when it is added is looked up again
 * through SDL by instance id when it is removed.
 */
#include "platform/input/sdl_input.h"

#include <algorithm>
#include <cstdint>

#include <SDL.h>

#include "platform/input/input_state.h"

namespace hs {

namespace {

constexpr glm::ivec2 kFallbackWindow{1280, 720};

// Leaves `out` untouched for any other button, such as the side buttons, so the caller must test
// the result before using it.
bool to_button(Uint8 sdl, MouseButton& out) {
  switch (sdl) {
    case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    default: return false;
  }
}

bool to_axis(Uint8 sdl, GamepadAxis& out) {
  switch (sdl) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
    default: return false;
  }
}

glm::vec2 finger_pixels(const SDL_TouchFingerEvent& f, glm::ivec2 window_pixels) {
  glm::ivec2 size = window_pixels;
  // One side that is not positive discards both, since a share scaled by zero would put every
  // finger on the window's edge.
  if (size.x <= 0 || size.y <= 0) {
    size = kFallbackWindow;
    if (SDL_Window* w = SDL_GetWindowFromID(f.windowID)) {
      int wx = 0, wy = 0;
      SDL_GetWindowSize(w, &wx, &wy);
      if (wx > 0 && wy > 0) size = {wx, wy};
    }
  }
  // For example, a finger at 0.25, 0.5 in a 1280 x 720 window lands at 320, 360.
  return {f.x * static_cast<float>(size.x), f.y * static_cast<float>(size.y)};
}

}  // namespace

float sdl_axis_value(int sdl_axis, int raw) {
  // Full positive travel, 32767, gives exactly 1. The negative range is one step longer: -32768
  // comes out just below -1 and is clamped.
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  // SDL's sticks point +y down; ours point +y away from the player.
  if (sdl_axis == SDL_CONTROLLER_AXIS_LEFTY || sdl_axis == SDL_CONTROLLER_AXIS_RIGHTY) return -v;
  if (sdl_axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || sdl_axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
    return std::max(0.0f, v);
  return v;
}

bool feed_sdl_event(InputState& input, const SDL_Event& e, glm::ivec2 window_pixels) {
  MouseButton b{};
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.lose_focus();
      break;
    case SDL_KEYDOWN:
      // A held key repeats as further key-down events; dropping them makes one press per stroke.
      // Press and release use the same name lookup, so that they pair up.
      if (!e.key.repeat) input.press_key(SDL_GetKeyName(e.key.keysym.sym));
      break;
    case SDL_KEYUP: input.release_key(SDL_GetKeyName(e.key.keysym.sym)); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // A button without a mapping presses nothing but still moves the pointer.
      if (to_button(e.button.button, b)) input.press_button(b);
      input.set_pointer({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (to_button(e.button.button, b)) input.release_button(b);
      input.set_pointer({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // Relative motion turns the view and absolute position places the pointer, so both are
      // passed on from the same event.
      input.add_look({static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
      input.set_pointer({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Positive is away from the player whatever the system's scroll direction.
      const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      input.add_wheel(steps);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      const glm::vec2 at = finger_pixels(e.tfinger, window_pixels);
      // Finger ids are unique only per touch device; fold the device in.
      const auto id = static_cast<int64_t>(static_cast<uint64_t>(e.tfinger.fingerId) ^
                                           (static_cast<uint64_t>(e.tfinger.touchId) << 32));
      // The id is computed alike for all three events, which ties a move or release to the touch
      // its finger began.
      if (e.type == SDL_FINGERDOWN) input.touch_down(id, at);
      else if (e.type == SDL_FINGERUP) input.touch_up(id, at);
      else input.touch_move(id, at);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; the pad's events carry its instance id.
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad) {
        SDL_Log("huntscope: cannot open game controller %d: %s", e.cdevice.which, SDL_GetError());
        break;
      }
      // Registers the pad under its instance id, because the later axis, button and removal events
      // name it that way.
      input.gamepad_added(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // The lookup gives null for a pad that could not be opened; the removal is passed on all the
      // same.
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(pad);
      input.gamepad_removed(e.cdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      GamepadAxis axis{};
      if (to_axis(e.caxis.axis, axis)) input.gamepad_axis(e.caxis.which, axis, sdl_axis_value(e.caxis.axis, e.caxis.value));
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      // SDL has no name for a button code it does not know; such a button is ignored.
      if (!name) break;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) input.gamepad_press(e.cbutton.which, name);
      else input.gamepad_release(e.cbutton.which, name);
      break;
    }
    default: break;
  }
  return true;
}

bool apply_pointer_capture(const InputState& input) {
  const SDL_bool want = input.pointer_captured() ? SDL_TRUE : SDL_FALSE;
  // After a refusal the mode still differs from the wish, so the next call tries again.
  if (SDL_GetRelativeMouseMode() == want) return true;
  return SDL_SetRelativeMouseMode(want) == 0;
}

}  // namespace hs
