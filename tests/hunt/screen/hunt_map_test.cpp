// The hunt map's placing of a point round the player, and the device words
// that follow the last input.
#include <gtest/gtest.h>

#include "hunt/screen/hunt_map.h"
#include "platform/input/input_state.h"
#include "state/device_words.h"

namespace hs::test {
namespace {

TEST(HuntMapPlace, TheViewIsUpAndFarAnimalsSitOnTheRim) {
  HuntMap m;
  m.range = 100.0f;
  m.radius = 100.0f;
  const struct {
    glm::vec3 offset, forward;
    glm::vec2 at;
  } cases[] = {
      {{0, 0, 50}, {0, 0, 1}, {0, -50}},       // ahead is up
      {{50, 0, 0}, {0, 0, 1}, {50, 0}},        // to the right is right
      {{50, 0, 0}, {1, 0, 0}, {0, -50}},       // turned right: it is ahead now
      {{0, 0, 50}, {1, 0, 0}, {-50, 0}},       // and what was ahead is to the left
      {{0, 0, -400}, {0, 0, 1}, {0, 100}},     // behind and far: on the rim
      {{0, 30, 20}, {0, -1, 0.0f}, {0, -20}},  // straight down: north stays up
  };
  for (const auto& c : cases) {
    const glm::vec2 p = m.place(c.offset, c.forward);
    EXPECT_NEAR(p.x, c.at.x, 1e-3f) << c.offset.x << "," << c.offset.z;
    EXPECT_NEAR(p.y, c.at.y, 1e-3f) << c.offset.x << "," << c.offset.z;
  }
}

TEST(DeviceWordsTest, TheLastDeviceUsedChoosesTheWords) {
  InputState in;
  DeviceWords w;
  w.mouse = "Click AGREE";
  w.touch = "Tap AGREE";
  EXPECT_EQ(in.last_device(), InputDevice::Mouse);
  in.touch_down(1, {10, 10});
  EXPECT_EQ(in.last_device(), InputDevice::Touch);
  EXPECT_EQ(w.words_for(in.last_device()), "Tap AGREE");
  in.add_look({0, 0});
  EXPECT_EQ(in.last_device(), InputDevice::Touch) << "no motion is no mouse";
  in.add_look({3, 0});
  EXPECT_EQ(w.words_for(in.last_device()), "Click AGREE");
  in.gamepad_axis(1, GamepadAxis::LeftX, 0.1f);
  EXPECT_EQ(in.last_device(), InputDevice::Mouse) << "a resting stick's drift names no pad";
  in.gamepad_press(1, "a");
  EXPECT_EQ(in.last_device(), InputDevice::Gamepad);
  EXPECT_EQ(w.words_for(InputDevice::Gamepad), "Click AGREE") << "no pad words: the mouse's";
  in.press_key("Return");
  EXPECT_EQ(in.last_device(), InputDevice::Mouse);
}

}  // namespace
}  // namespace hs::test
