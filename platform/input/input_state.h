// InputState: what the player's keyboard, mouse, fingers, gamepads and
// scripted axes do, one frame at a time, as an engine service that
// components read.
//
// Whoever drives the frame loop feeds it: the window's event pump, or the
// automation runner's scripted steps. Everything fed between two frames
// becomes the state of the next frame when `begin_frame` runs (just before
// the engine runs that frame); `end_frame` (the service's frame end) clears
// what lasts one frame: presses, releases, wheel steps, the look delta and
// the axes. A scripted tap is fed as a press now and a release one frame
// later, so game code sees a press in one frame and a release in the next.
// A press and its release fed between the same two frames (a quick click,
// a short tap of a key or pad button) read as pressed and released in one
// frame, never held: readers that act on a press must look at `pressed`.
//
// Keys go by their SDL key name ("R", "Escape", "Space"), gamepad buttons by
// SDL's game-controller names ("a", "leftshoulder", "dpup", and the triggers
// as "lefttrigger"/"righttrigger"), all compared ignoring ASCII case. Every
// connected gamepad feeds one merged pad: a button is held while any pad
// holds it, and each stick reads the pad pushed furthest. The service knows
// no window library; sdl_input.h translates SDL's events.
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

// Analogue gamepad inputs. Sticks run -1..1 with +x right and +y up (pushed
// away from the player); triggers run 0..1.
enum class GamepadAxis { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

// The kind of device the player used last, for screens that name it ("Click
// AGREE" or "Tap AGREE"). Keys count with the mouse: a keyboard is at a PC.
enum class InputDevice { Mouse, Touch, Gamepad };

// One finger on the screen during a frame. A finger lifted in a frame is
// still listed in that frame, with phase Ended, and gone in the next. A
// finger sees at most one of Began and Ended per frame: one that goes down
// and up between two frames reads Began in the first and Ended in the next.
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
  // The device itself turned (a phone's motion sensor), in the same pixels
  // as pointer motion; adds up until the next frame. Unlike pointer motion
  // it needs no captured pointer to look.
  void add_device_turn(glm::vec2 delta_pixels) { incoming_turn_ += delta_pixels; }
  // Holds a virtual axis at value for the next frame only.
  void set_axis(std::string_view name, float value);
  // Pointer position in window pixels (kept until moved again).
  void set_pointer(glm::vec2 position);
  // Fingers, by the platform's finger id, in window pixels.
  void touch_down(int64_t id, glm::vec2 position);
  void touch_move(int64_t id, glm::vec2 position);
  void touch_up(int64_t id, glm::vec2 position);
  // Gamepads, by the platform's device id. Events from a pad never added
  // add it. Removing a pad releases what it held (seen in the next frame).
  void gamepad_added(int64_t device);
  void gamepad_removed(int64_t device);
  // Sticks: -1..1, +y up; triggers: 0..1. The latest value fed wins.
  void gamepad_axis(int64_t device, GamepadAxis axis, float value);
  void gamepad_press(int64_t device, std::string_view button);
  void gamepad_release(int64_t device, std::string_view button);

  // Pointer capture for looking (relative motion, hidden cursor). The game
  // says whether it looks with the mouse at all (`want_pointer_capture`);
  // whoever owns the rule for when (the virtual input: not under a panel,
  // only once the player clicked the view) sets `set_pointer_captured`. The
  // window applies the captured state; a captured pointer has no place on
  // the screen, so it presses no widget. The wish going away, or the window
  // losing focus, frees the pointer at once.
  void want_pointer_capture(bool on);
  bool pointer_capture_wanted() const { return capture_wanted_; }
  void set_pointer_captured(bool on) { captured_ = on && capture_wanted_; }
  bool pointer_captured() const { return captured_; }

  // The window lost the keyboard and mouse (the player switched away). In
  // the next frame `focus_lost` reads true, everything held is released and
  // the pointer is freed.
  void lose_focus() { incoming_focus_lost_ = true; }
  bool focus_lost() const { return focus_lost_; }

  // The device of the last input fed (the mouse until something else is).
  InputDevice last_device() const { return last_device_; }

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
  glm::vec2 device_turn() const { return turn_; }
  // 0 for an axis not held this frame.
  float axis(std::string_view name) const;
  // Whether something (a script step) holds the axis this frame, even at 0.
  bool axis_set(std::string_view name) const { return axes_.contains(std::string(name)); }
  glm::vec2 pointer() const { return pointer_; }
  // Fingers down (or lifted) this frame, in the order they went down.
  const std::vector<Touch>& touches() const { return touches_; }

  // Gamepads connected now.
  int gamepad_count() const;
  // Sticks after the dead zone: inside it they read 0, outside it the rest
  // of the travel is stretched back to 0..1, so there is no jump at its edge.
  glm::vec2 left_stick() const { return stick(GamepadAxis::LeftX); }
  glm::vec2 right_stick() const { return stick(GamepadAxis::RightX); }
  float left_trigger() const { return trigger(GamepadAxis::LeftTrigger); }
  float right_trigger() const { return trigger(GamepadAxis::RightTrigger); }
  bool pad_held(std::string_view button) const;
  bool pad_pressed(std::string_view button) const;
  bool pad_released(std::string_view button) const;
  // Whether anything went down this frame: a key, a mouse button, a finger
  // or a gamepad button.
  bool any_pressed() const;
  // The stick dead zone as a share of full travel, 0..0.95 (default 0.2).
  void set_stick_dead_zone(float dz);
  float stick_dead_zone() const { return dead_zone_; }

  static constexpr float kDefaultStickDeadZone = 0.2f;
  // A trigger counts as a held button from this far in, and lets go below
  // the lower mark, so a finger resting near one point does not chatter.
  static constexpr float kTriggerPress = 0.5f;
  static constexpr float kTriggerRelease = 0.4f;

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
  void apply_pads();
  glm::vec2 stick(GamepadAxis x_axis) const;
  float trigger(GamepadAxis axis) const;
  struct PadChange {
    int64_t device = 0;
    int kind = 0;  // 0 added, 1 removed, 2 press, 3 release, 4 axis
    std::string button;  // folded
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0.0f;
  };
  struct Pad {
    std::array<float, 6> axes{};
    std::map<std::string, Edge> buttons;  // folded names
    bool gone = false;  // removed: shows its releases for one frame, then goes
  };

  std::array<std::vector<Change>, 2> incoming_;
  int incoming_wheel_ = 0;
  glm::vec2 incoming_look_{0.0f};
  glm::vec2 incoming_turn_{0.0f};
  std::map<std::string, float> incoming_axes_;
  struct TouchChange {
    int64_t id = 0;
    glm::vec2 position{0.0f};
    int kind = 0;  // 0 down, 1 move, 2 up
  };
  std::vector<TouchChange> incoming_touches_;
  std::vector<Touch> touches_;
  std::vector<PadChange> incoming_pads_;
  std::map<int64_t, Pad> pads_;
  float dead_zone_ = kDefaultStickDeadZone;
  bool capture_wanted_ = false;
  bool captured_ = false;
  bool incoming_focus_lost_ = false;
  bool focus_lost_ = false;
  void release_everything();
  InputDevice last_device_ = InputDevice::Mouse;

  std::map<std::string, Edge> keys_;
  std::array<Edge, 3> buttons_{};
  int wheel_ = 0;
  glm::vec2 look_{0.0f};
  glm::vec2 turn_{0.0f};
  std::map<std::string, float> axes_;
  glm::vec2 pointer_{0.0f};
};

}  // namespace hs
