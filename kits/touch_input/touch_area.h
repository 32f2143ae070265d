// TouchArea: the base of the on-screen touch controls that feed the virtual
// input (a look pad, a button, a joystick).
//
// An area is a rectangle of the screen in shares of its size: `rect` is
// [x, y, width, height] with x from the left edge and y down from the top
// edge, so [0.5, 0, 0.5, 1] is the right half. A finger that goes down
// inside an area belongs to it until it lifts, wherever it slides; a finger
// that went down elsewhere is never taken up. Where areas overlap, the one
// with the higher `order` takes the finger (buttons and sticks default above
// look pads, so a fire button can sit on a full-screen look pad).
// Authored fields: rect, order (each area adds its own).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/input/input_state.h"

namespace hs {

// What the areas add up during one frame, in the virtual input's units.
struct TouchOutput {
  glm::vec2 look{0.0f};  // Mouse X, Mouse Y (+y up)
  glm::vec2 move{0.0f};  // Horizontal, Vertical (+y up / forward)
  std::map<std::string, bool> held;  // buttons held by fingers
};

// The screen the fingers are on, and the look pads' scale.
struct TouchScreen {
  glm::vec2 size{1280.0f, 720.0f};  // window pixels
  float look_per_height = 50.0f;    // Mouse X/Y for a drag the screen's height
  glm::vec2 share(glm::vec2 pixels) const { return pixels / size; }
};

class TouchArea : public Component {
 public:
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
  int order = 0;

  bool contains(glm::vec2 share) const {
    return share.x >= rect.x && share.x < rect.x + rect.z && share.y >= rect.y && share.y < rect.y + rect.w;
  }
  static void describe(ClassBuilder<TouchArea>& c);

  void on_switched_on() override;
  void on_switched_off() override;

  // Called by the virtual input for each finger the area holds, once a
  // frame, from the frame it began to the frame it ended.
  virtual void finger(const Touch& t, const TouchScreen& screen, TouchOutput& out) = 0;
  // Whether the area takes another finger now.
  virtual bool takes_finger() const { return true; }
  // The area's fingers are gone (it was switched off, or the screen reset).
  virtual void let_go() {}
};

}  // namespace hs
