// SDL's events as the input state sees them, fed as the window's event
// pump would (no window or device needed: the events are made here).
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input_state.h"
#include "platform/input/sdl_input.h"

namespace hs::test {
namespace {

// Fields not set here stay zero, as in the other event builders below.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// which tells real mice from the mouse SDL makes up for a finger, which carries SDL_TOUCH_MOUSEID.
SDL_Event motion(int x, int y, int dx, int dy, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// The fixed position (40, 30) differs from the positions the tests expect, so a dropped click that
// still moved the pointer would show.
SDL_Event mouse_button(Uint32 type, Uint8 button, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = 40;
  e.button.y = 30;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not as pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// SDL sticks run from -32768 to 32767, triggers from 0 to 32767.
SDL_Event pad_axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event pad_button(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton b) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}

TEST(input_sdl, KeysMouseAndWheel) {
  InputState in;
  // The result is true for ordinary events and false for SDL_QUIT, as the end of this test checks.
  EXPECT_TRUE(feed_sdl_event(in, key(SDL_KEYDOWN, SDLK_r)));
  feed_sdl_event(in, key(SDL_KEYDOWN, SDLK_r, true));  // auto-repeat is no new press
  feed_sdl_event(in, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
  feed_sdl_event(in, motion(100, 50, 3, -2));
  // Two motions in one frame: the relative parts add up, 3 + 4 = 7 and -2 + 0 = -2, while the
  // pointer takes the last position.
  feed_sdl_event(in, motion(104, 50, 4, 0));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  // SDL reports a flipped wheel with its sign reversed, so y = 1 has to come out as -1.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  feed_sdl_event(in, wheel);
  in.begin_frame();
  EXPECT_TRUE(in.key_pressed("R"));
  EXPECT_TRUE(in.button_pressed(MouseButton::Right));
  EXPECT_EQ(in.look_delta(), glm::vec2(7.0f, -2.0f));
  EXPECT_EQ(in.pointer(), glm::vec2(104.0f, 50.0f));
  EXPECT_EQ(in.wheel(), -1) << "a flipped wheel still reads positive away from the player";

  feed_sdl_event(in, key(SDL_KEYUP, SDLK_r));
  in.begin_frame();
  EXPECT_TRUE(in.key_released("r"));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(feed_sdl_event(in, quit));
}

TEST(input_sdl, FingersArriveInWindowPixelsAndMadeUpMouseEventsAreDropped) {
  InputState in;
  const glm::ivec2 window(800, 600);
  // In an 800 x 600 window this is 0.25 * 800 = 200 and 0.5 * 600 = 300.
  feed_sdl_event(in, finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f), window);
  // SDL's mouse made up from that finger: no look, no click, no pointer move.
  feed_sdl_event(in, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), window);
  // Sits on the finger's own spot and carries a relative motion of 50, so letting it through would
  // change both look_delta() and pointer().
  feed_sdl_event(in, motion(200, 300, 50, 0, SDL_TOUCH_MOUSEID), window);
  in.begin_frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].position, glm::vec2(200.0f, 300.0f));
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  EXPECT_FALSE(in.button_pressed(MouseButton::Left));
  EXPECT_EQ(in.look_delta(), glm::vec2(0.0f));
  EXPECT_EQ(in.pointer(), glm::vec2(0.0f));

  feed_sdl_event(in, finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f), window);
  in.begin_frame();
  // The finger went from 0.25 to 0.5 of 800 pixels, from 200 to 400, so the delta is 200.
  EXPECT_EQ(in.touches()[0].delta, glm::vec2(200.0f, 0.0f));
  feed_sdl_event(in, finger(SDL_FINGERUP, 3, 0.5f, 0.5f), window);
  in.begin_frame();
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);

  // Without a size and with no such window, a finger lands on a 1280 x 720 screen.
  feed_sdl_event(in, finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f));
  in.begin_frame();
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_EQ(in.touches()[0].position, glm::vec2(640.0f, 360.0f));
}

TEST(input_sdl, ControllerSticksPointUpAndButtonsGoBySdlNames) {
  InputState in;
  // SDL's vertical axis grows downwards, so pushing the stick away is negative there and has to be
  // turned round to read 1.
  feed_sdl_event(in, pad_axis(11, SDL_CONTROLLER_AXIS_LEFTY, -32768));  // SDL: pushed away
  feed_sdl_event(in, pad_axis(11, SDL_CONTROLLER_AXIS_RIGHTX, 32767));
  feed_sdl_event(in, pad_axis(11, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
  feed_sdl_event(in, pad_button(SDL_CONTROLLERBUTTONDOWN, 11, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
  in.begin_frame();
  EXPECT_FLOAT_EQ(in.left_stick().y, 1.0f);
  EXPECT_FLOAT_EQ(in.right_stick().x, 1.0f);
  EXPECT_FLOAT_EQ(in.left_trigger(), 1.0f);
  EXPECT_TRUE(in.pad_pressed("leftshoulder"));
  // No button event was fed for the trigger; its axis alone makes it count as pressed.
  EXPECT_TRUE(in.pad_pressed("lefttrigger"));

  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 11;
  // No release events are fed: removing the device must let go of the shoulder button and bring
  // the stick back to zero.
  feed_sdl_event(in, removed);
  in.begin_frame();
  EXPECT_TRUE(in.pad_released("leftshoulder"));
  EXPECT_EQ(in.gamepad_count(), 0);
  EXPECT_EQ(in.left_stick(), glm::vec2(0.0f));
}

TEST(input_sdl, AxisValues) {
  // The negative side has one value more than the positive: -32768 / 32767 is slightly beyond -1,
  // so it has to be held to exactly -1.
  EXPECT_FLOAT_EQ(sdl_axis_value(SDL_CONTROLLER_AXIS_LEFTX, -32768), -1.0f);
  EXPECT_FLOAT_EQ(sdl_axis_value(SDL_CONTROLLER_AXIS_LEFTX, 16384), 16384.0f / 32767.0f);
  // Vertical axes change sign, horizontal ones do not.
  EXPECT_FLOAT_EQ(sdl_axis_value(SDL_CONTROLLER_AXIS_RIGHTY, 32767), -1.0f);
  EXPECT_FLOAT_EQ(sdl_axis_value(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), 0.0f);
}

}  // namespace
}  // namespace hs::test
