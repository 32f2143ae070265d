// The automation runner's mouse, keyboard and touch screen: each input step
// becomes the SDL events a real device would send, fed through the same
// translation the window's event pump uses (feed_sdl_event), so a script
// meets pointer capture, the widgets' hit tests and the virtual buttons
// exactly as a player does, and can do nothing a player cannot.
//
// The pointer is where the input state has it (window pixels, origin top
// left). Moving it sends a motion event from there; while the game has the pointer
// captured the motion is relative only and the cursor stays put, as SDL's
// relative mode does. Events meant for "after the next frame" (the release
// of a tap) wait in `later` until the runner has run that frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <SDL_events.h>
#include <glm/glm.hpp>

#include "platform/input/input_state.h"

namespace hs {

class ScriptedDevice {
 public:
  // `window` gives the window's size in pixels now.
  ScriptedDevice(InputState& input, std::function<glm::vec2()> window) : input_(input), window_(std::move(window)) {}

  void move_to(glm::vec2 at);
  void look(glm::vec2 delta);
  void button(MouseButton b, bool down);
  void tap_button(MouseButton b);
  void key(std::string_view sdl_name, bool down);
  void tap_key(std::string_view sdl_name);
  void wheel(int steps);
  void touch(int64_t finger, glm::vec2 at, int kind);  // 0 down, 1 move, 2 up
  void tap(int64_t finger, glm::vec2 at);

  // Feeds what waited for the frame just run.
  void after_frame();

 private:
  void feed(const SDL_Event& e) const;
  SDL_Event mouse_button(MouseButton b, bool down) const;
  SDL_Event key_event(std::string_view sdl_name, bool down) const;
  SDL_Event finger(int64_t id, glm::vec2 at, int kind) const;

  InputState& input_;
  std::function<glm::vec2()> window_;
  std::vector<SDL_Event> later_;
};

}  // namespace hs
