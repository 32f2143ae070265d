// The input state's frame semantics: what a frame sees of what was fed
// before it, and what lasts only one frame.
#include <gtest/gtest.h>

#include "platform/input/input_state.h"

namespace hs::test {
namespace {

// One frame as the loop drivers run it.
void frame(InputState& in) { in.begin_frame(); }
// Ends what lasts for one frame only, presses and look movement among it, while held keys stay
// held. Each begin_frame in these tests is paired with this before the next one.
void frame_end(InputState& in) { in.end_frame(); }

// The release half of a tap waits for the following frame, so the key counts as held for one whole
// frame. Code that asks only for held keys therefore sees a tap too.
TEST(appInputState, ATapIsAPressInOneFrameAndAReleaseInTheNext) {
  InputState in;
  in.tap_key("R");
  EXPECT_FALSE(in.key_pressed("R")) << "nothing shows before the frame";
  frame(in);
  EXPECT_TRUE(in.key_pressed("R"));
  EXPECT_TRUE(in.key_held("r")) << "names ignore case";
  EXPECT_FALSE(in.key_released("R"));
  frame_end(in);
  EXPECT_FALSE(in.key_pressed("R"));
  EXPECT_TRUE(in.key_held("R"));
  frame(in);
  EXPECT_FALSE(in.key_pressed("R"));
  EXPECT_FALSE(in.key_held("R"));
  EXPECT_TRUE(in.key_released("R"));
  frame_end(in);
  frame(in);
  EXPECT_FALSE(in.key_released("R"));
}

TEST(appInputState, HeldKeysAndButtonsStayUntilReleased) {
  InputState in;
  in.press_key("Left Shift");
  in.press_button(MouseButton::Right);
  for (int i = 0; i < 3; ++i) {
    frame(in);
    EXPECT_TRUE(in.key_held("Left Shift"));
    EXPECT_TRUE(in.button_held(MouseButton::Right));
    // Only the first of the three frames reports the press, while held stays true in all of them.
    EXPECT_EQ(in.button_pressed(MouseButton::Right), i == 0);
    frame_end(in);
  }
  in.press_key("Left Shift");  // a held key pressed again is no new press
  frame(in);
  EXPECT_FALSE(in.key_pressed("Left Shift"));
  frame_end(in);
  in.release_button(MouseButton::Right);
  frame(in);
  EXPECT_TRUE(in.button_released(MouseButton::Right));
  EXPECT_FALSE(in.button_held(MouseButton::Right));
  EXPECT_FALSE(in.button_held(MouseButton::Left));
}

// Unlike a tap, the separate calls put both edges into the same frame. The key is then pressed and
// released at once but not held, so a very quick click is not lost.
TEST(appInputState, APressAndReleaseBetweenTwoFramesStillCountAsAPress) {
  InputState in;
  in.press_button(MouseButton::Left);
  in.release_button(MouseButton::Left);
  frame(in);
  EXPECT_TRUE(in.button_pressed(MouseButton::Left));
  EXPECT_TRUE(in.button_released(MouseButton::Left));
  EXPECT_FALSE(in.button_held(MouseButton::Left));
}

TEST(appInputState, LookWheelAndAxesLastExactlyOneFrame) {
  InputState in;
  // Look and wheel add up over the calls before a frame: 3 + 1 and -1 + 1 give (4, 0), and 2 - 1
  // gives 1. An axis is replaced instead, so only the last value, -0.25, counts.
  in.add_look({3.0f, -1.0f});
  in.add_look({1.0f, 1.0f});
  in.add_wheel(2);
  in.add_wheel(-1);
  in.set_axis("Horizontal", 0.5f);
  in.set_axis("Horizontal", -0.25f);
  in.set_pointer({640.0f, 360.0f});
  frame(in);
  EXPECT_EQ(in.look_delta(), glm::vec2(4.0f, 0.0f));
  EXPECT_EQ(in.wheel(), 1);
  EXPECT_EQ(in.axis("Horizontal"), -0.25f);
  EXPECT_EQ(in.axis("Vertical"), 0.0f);
  frame_end(in);
  // The look movement is gone as soon as the frame ends, before the next one begins.
  EXPECT_EQ(in.look_delta(), glm::vec2(0.0f));
  frame(in);
  EXPECT_EQ(in.look_delta(), glm::vec2(0.0f));
  EXPECT_EQ(in.wheel(), 0);
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  EXPECT_EQ(in.pointer(), glm::vec2(640.0f, 360.0f)) << "the pointer stays where it was put";
}

}  // namespace
}  // namespace hs::test
