// VirtualInput: the named axes and buttons that game code reads instead of
// devices, as an engine service. Each frame, at the frame's start, it adds
// up every source:
//
//   "Mouse X", "Mouse Y"   mouse motion, look pads, the right stick
//   "Mouse ScrollWheel"    the mouse wheel, the shoulder buttons (+ right)
//   "Horizontal", "Vertical"  WASD and the arrow keys, joystick areas, the
//                          left stick; each clamped to -1..1
//   "Fire1"                left mouse button, right trigger, button areas
//   "Fire2"                right mouse button, left trigger, button areas
//
// Signs: Mouse X and Horizontal are positive to the right; Mouse Y and
// Vertical are positive up (forward); Mouse ScrollWheel is positive away
// from the player. The look axes are per frame (like mouse motion): the
// right stick feeds them in proportion to the frame's real time, so it
// turns at the same rate at any frame rate and in slow motion.
//
// An axis that a script holds through InputState::set_axis wins for that
// frame, whatever the devices do; names other than the five read the
// scripted value alone. Button areas may name other buttons too.
//
// Fingers and mouse presses that land on a screen widget (a button, say)
// belong to the widget: they feed no touch area and no Fire button, so a
// tap on PAUSE neither turns the view nor fires. The widget pointer events
// must therefore run first in the frame: the app adds them before this.
//
// A press and a release within one frame (a quick click, a short tap of a
// touch pad, key or trigger) read as one press: Fire1 or Fire2 pressed and
// released in that frame, never held. A reader that acts once per press
// acts on `button_pressed`.
//
// The pointer. Where the game looks with the mouse (it wants the pointer
// captured, see InputState), the pointer is captured only while no modal
// panel is shown and only once the player has pressed a mouse button on
// the 3D view (not on a widget); that press counts as usual (it fires or
// scopes). A modal panel coming up frees it at once, so the player can
// press the panel's buttons. While the pointer is not captured, mouse
// motion moves the cursor and turns nothing. Where the game does not want
// the pointer captured at all, mouse motion feeds the look axes as it is.
//
// While a modal panel is shown (see ModalPanel) every axis reads 0, no
// button is held, fingers are let go, and scripted axes are held at 0 too.
//
// Touch areas find the service when they are switched on, so the app adds
// it (after InputState) before any scene opens. The screen size comes from
// FrameDrawData when there is one.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "kits/touch_input/touch_area.h"
#include "platform/core/handle.h"
#include "platform/core/service.h"

namespace hs {

class Engine;
class InputState;

struct VirtualInputSettings {
  float mouse_look = 0.1f;      // Mouse X/Y per pixel of mouse motion
  float touch_look = 50.0f;     // Mouse X/Y for a look-pad drag the screen's height
  float gamepad_look = 30.0f;   // Mouse X/Y per second with the right stick full over
  float wheel_step = 0.1f;      // Mouse ScrollWheel per wheel step or shoulder press
  bool invert_y = false;        // turns Mouse Y over, for players who look that way
};

class VirtualInput : public Service {
 public:
  static constexpr std::string_view kMouseX = "Mouse X";
  static constexpr std::string_view kMouseY = "Mouse Y";
  static constexpr std::string_view kScrollWheel = "Mouse ScrollWheel";
  static constexpr std::string_view kHorizontal = "Horizontal";
  static constexpr std::string_view kVertical = "Vertical";
  static constexpr std::string_view kFire1 = "Fire1";
  static constexpr std::string_view kFire2 = "Fire2";

  explicit VirtualInput(Engine& engine, VirtualInputSettings settings = {});

  float axis(std::string_view name) const;
  bool button_held(std::string_view name) const;
  bool button_pressed(std::string_view name) const;
  bool button_released(std::string_view name) const;

  const VirtualInputSettings& settings() const { return settings_; }
  // Non-finite or negative sensitivities fall back to the defaults.
  void set_settings(const VirtualInputSettings& s);

  // Touch areas join and leave as they are switched on and off.
  void add_area(TouchArea& area);
  void remove_area(TouchArea& area);

  // Modal panels join and leave as they are shown and hidden; joining frees
  // the pointer at once.
  void add_modal(Component& panel);
  void remove_modal(Component& panel);
  // Whether a modal panel is shown now.
  bool modal() const;

  void on_frame_start() override;

 private:
  struct Edge {
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  struct Claim {
    int64_t finger = 0;
    Ref<TouchArea> area;
  };
  TouchScreen screen() const;
  void read_touches(const InputState& in, TouchOutput& out);
  TouchArea* area_for(glm::vec2 share);
  void set_button(std::string_view name, bool held, bool tapped);
  // Updates the pointer capture from this frame's presses; whether mouse
  // motion looks this frame. The press that captures the pointer is only
  // that: it neither fires nor scopes until it is released.
  bool update_capture(InputState& in, bool over_widget);
  void let_go_of_fingers();

  Engine& engine_;
  VirtualInputSettings settings_;
  std::vector<Ref<TouchArea>> areas_;
  std::vector<Ref<Component>> modals_;
  std::vector<Claim> claims_;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, Edge, std::less<>> buttons_;
  // A mouse button pressed over a widget, or to capture the pointer, is not
  // the rifle's until it is released.
  bool left_taken_ = false;
  bool right_taken_ = false;
};

}  // namespace hs
