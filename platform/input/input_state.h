// InputState: what the player's keyboard, mouse and virtual axes do, one
// frame at a time, as an engine service that components read.
//
// Whoever drives the frame loop feeds it: the window's event pump, or the
// automation runner's scripted steps. Everything fed between two frames
// becomes the state of the next frame when `begin_frame` runs (just before
// the engine runs that frame); `end_frame` (the service's frame end) clears
// what lasts one frame: presses, releases, wheel steps, the look delta and
// the axes. A scripted tap is fed as a press now and a release one frame
// later, so game code sees a press in one frame and a release in the next.
//
// Keys go by their SDL key name ("R", "Escape", "Space"), compared ignoring
// ASCII case. The service knows no window library; the app translates.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/service.h"

namespace hs {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger on the screen during a frame. A finger lifted in a frame is
// still listed in that frame, with phase Ended, and gone in the next.
struct Touch {
  int64_t id = 0;
  glm::vec2 position{0.0f};  // window pixels, origin top left
  glm::vec2 delta{0.0f};     // motion since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class InputState : public Service {
 public:
  // Feeding: takes effect in the next frame, in the order fed (a press and
  // a release fed together read as pressed and released in one frame).
  void press_key(std::string_view name);
  void release_key(std::string_view name);
  void press_button(MouseButton b);
  void release_button(MouseButton b);
  // A press now and its release in the frame after.
  void tap_key(std::string_view name);
  void tap_button(MouseButton b);
  // Wheel steps add up until the next frame; positive is away from the player.
  void add_wheel(int steps);
  // Pointer motion in pixels; adds up until the next frame.
  void add_look(glm::vec2 delta_pixels);
  // Holds a virtual axis at value for the next frame only.
  void set_axis(std::string_view name, float value);
  // Pointer position in window pixels (kept until moved again).
  void set_pointer(glm::vec2 position);
  // Fingers, by the platform's finger id, in window pixels.
  void touch_down(int64_t id, glm::vec2 position);
  void touch_move(int64_t id, glm::vec2 position);
  void touch_up(int64_t id, glm::vec2 position);

  // Frame boundaries, called by the loop driver and by the engine.
  void begin_frame();
  void end_frame();
  void on_frame_end() override { end_frame(); }

  // Reading: the current frame's state.
  bool key_held(std::string_view name) const;
  bool key_pressed(std::string_view name) const;
  bool key_released(std::string_view name) const;
  bool button_held(MouseButton b) const { return buttons_[index(b)].held; }
  bool button_pressed(MouseButton b) const { return buttons_[index(b)].pressed; }
  bool button_released(MouseButton b) const { return buttons_[index(b)].released; }
  int wheel() const { return wheel_; }
  glm::vec2 look_delta() const { return look_; }
  // 0 for an axis not held this frame.
  float axis(std::string_view name) const;
  glm::vec2 pointer() const { return pointer_; }
  // Fingers down (or lifted) this frame, in the order they went down.
  const std::vector<Touch>& touches() const { return touches_; }

 private:
  struct Edge {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  struct Change {
    bool is_key = true;
    std::string key;  // folded
    MouseButton button = MouseButton::Left;
    bool down = true;
  };
  static size_t index(MouseButton b) { return static_cast<size_t>(b); }
  static std::string fold(std::string_view name);
  // slot 0: the next frame; slot 1: the frame after it.
  void queue(Change c, size_t slot);
  static void apply(Edge& e, bool down);
  void apply_touches();

  std::array<std::vector<Change>, 2> incoming_;
  int incoming_wheel_ = 0;
  glm::vec2 incoming_look_{0.0f};
  std::map<std::string, float> incoming_axes_;
  struct TouchChange {
    int64_t id = 0;
    glm::vec2 position{0.0f};
    int kind = 0;  // 0 down, 1 move, 2 up
  };
  std::vector<TouchChange> incoming_touches_;
  std::vector<Touch> touches_;

  std::map<std::string, Edge> keys_;
  std::array<Edge, 3> buttons_{};
  int wheel_ = 0;
  glm::vec2 look_{0.0f};
  std::map<std::string, float> axes_;
  glm::vec2 pointer_{0.0f};
};

}  // namespace hs
