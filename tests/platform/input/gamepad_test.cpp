// Gamepads in the input state: the stick dead zone, triggers read as
// buttons, button edges, and pads that come and go.
#include <gtest/gtest.h>

#include "platform/input/input_state.h"

namespace hs::test {
namespace {

// Closes one frame and opens the next, so events fed before the call are what the checks after it
// read.
void next_frame(InputState& in) {
  in.end_frame();
  in.begin_frame();
}

TEST(input_gamepad, SticksHaveARadialDeadZoneWithNoJumpAtItsEdge) {
  struct Case {
    glm::vec2 raw;
    glm::vec2 expected;
  };
  // Default dead zone 0.2: inside reads 0; outside, 0.2..1 stretches to 0..1.
  const Case cases[] = {
      {{0.0f, 0.0f}, {0.0f, 0.0f}},      {{0.15f, 0.0f}, {0.0f, 0.0f}},   {{0.12f, 0.12f}, {0.0f, 0.0f}},
      {{0.21f, 0.0f}, {0.0125f, 0.0f}},  {{0.6f, 0.0f}, {0.5f, 0.0f}},    {{0.0f, -1.0f}, {0.0f, -1.0f}},
      {{-0.6f, 0.8f}, {-0.6f, 0.8f}},    {{3.0f, 0.0f}, {1.0f, 0.0f}},
  };
  // Outside the zone the length becomes (length - 0.2) / 0.8: 0.6 gives 0.5 and 0.21 gives 0.0125.
  // The zone is judged by length, not per axis: (0.12, 0.12) is about 0.17 long and reads zero,
  // while (-0.6, 0.8) has length 1 and stays unchanged. A raw 3.0 is held to 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.raw.x << "," << c.raw.y);
    InputState in;
    in.gamepad_axis(1, GamepadAxis::RightX, c.raw.x);
    in.gamepad_axis(1, GamepadAxis::RightY, c.raw.y);
    next_frame(in);
    EXPECT_NEAR(in.right_stick().x, c.expected.x, 1e-5f);
    EXPECT_NEAR(in.right_stick().y, c.expected.y, 1e-5f);
    EXPECT_EQ(in.left_stick(), glm::vec2(0.0f));
  }
  InputState in;
  // With no dead zone the raw value comes through unstretched.
  in.set_stick_dead_zone(0.0f);
  in.gamepad_axis(1, GamepadAxis::LeftX, 0.1f);
  next_frame(in);
  EXPECT_FLOAT_EQ(in.left_stick().x, 0.1f);
}

TEST(input_gamepad, ButtonsAndTriggersHaveEdgesLikeKeys) {
  InputState in;
  in.gamepad_added(5);
  in.gamepad_press(5, "A");
  in.gamepad_axis(5, GamepadAxis::RightTrigger, 0.45f);
  next_frame(in);
  EXPECT_EQ(in.gamepad_count(), 1);
  // Pressed as "A" and read as "a": letter case in button names does not matter.
  EXPECT_TRUE(in.pad_pressed("a"));
  EXPECT_TRUE(in.pad_held("a"));
  EXPECT_FALSE(in.pad_held("righttrigger")) << "not yet pulled far enough";
  EXPECT_FLOAT_EQ(in.right_trigger(), 0.45f);

  in.gamepad_axis(5, GamepadAxis::RightTrigger, 0.7f);
  next_frame(in);
  EXPECT_FALSE(in.pad_pressed("a"));
  EXPECT_TRUE(in.pad_held("a"));
  EXPECT_TRUE(in.pad_pressed("righttrigger"));

  // The same 0.45 was too little to press the trigger at first. Letting go takes a lower value
  // than pressing, so a trigger hovering near one threshold does not flicker.
  in.gamepad_axis(5, GamepadAxis::RightTrigger, 0.45f);  // eased off a little: still held
  in.gamepad_release(5, "a");
  next_frame(in);
  EXPECT_TRUE(in.pad_held("righttrigger"));
  EXPECT_TRUE(in.pad_released("a"));
  EXPECT_FALSE(in.pad_held("a"));

  in.gamepad_axis(5, GamepadAxis::RightTrigger, 0.1f);
  in.gamepad_press(5, "b");
  in.gamepad_release(5, "b");
  next_frame(in);
  EXPECT_TRUE(in.pad_released("righttrigger"));
  EXPECT_TRUE(in.pad_pressed("b") && in.pad_released("b")) << "a press shorter than a frame still counts";
  // Edges last one frame; with no new events they are gone.
  next_frame(in);
  EXPECT_FALSE(in.pad_released("righttrigger") || in.pad_pressed("b") || in.pad_released("b"));
}

TEST(input_gamepad, TwoPadsMergeAndARemovedPadLetsGoOfEverything) {
  InputState in;
  in.gamepad_axis(1, GamepadAxis::LeftX, 0.3f);
  // After the dead zone this reads -(0.9 - 0.2) / 0.8 = -0.875, further out than the first pad's
  // 0.125.
  in.gamepad_axis(2, GamepadAxis::LeftX, -0.9f);
  in.gamepad_press(1, "rightshoulder");
  in.gamepad_press(2, "rightshoulder");
  in.gamepad_press(2, "x");
  next_frame(in);
  EXPECT_EQ(in.gamepad_count(), 2) << "a pad's first event adds it";
  EXPECT_LT(in.left_stick().x, -0.8f) << "the stick pushed furthest wins";

  in.gamepad_removed(2);
  next_frame(in);
  EXPECT_EQ(in.gamepad_count(), 1);
  // Removing a pad acts as a release of what only that pad held, with the edge visible for one
  // frame.
  EXPECT_TRUE(in.pad_released("x"));
  EXPECT_TRUE(in.pad_held("rightshoulder")) << "still held on the other pad";
  // The first pad's stick takes over: (0.3 - 0.2) / 0.8 = 0.125.
  EXPECT_NEAR(in.left_stick().x, 0.125f, 1e-5f);
  next_frame(in);
  EXPECT_FALSE(in.pad_released("x"));

  in.gamepad_removed(1);
  in.gamepad_removed(9);  // never seen: nothing happens
  next_frame(in);
  EXPECT_EQ(in.gamepad_count(), 0);
  EXPECT_FALSE(in.pad_held("rightshoulder"));
  EXPECT_EQ(in.left_stick(), glm::vec2(0.0f));
}

}  // namespace
}  // namespace hs::test
