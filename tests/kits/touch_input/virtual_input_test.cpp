// The virtual axes and buttons, fed the way the window's event pump and the
// automation runner feed the input state, on a 1000 x 500 screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kits/touch_input/modal_panel.h"
#include "kits/touch_input/touch_button_area.h"
#include "kits/touch_input/touch_input_classes.h"
#include "kits/touch_input/touch_look_pad.h"
#include "kits/touch_input/touch_stick_area.h"
#include "kits/touch_input/virtual_input.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/render/frame_draw_data.h"
#include "platform/ui/confirm_key.h"
#include "platform/ui/push_button.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/ui_classes.h"
#include "platform/ui/widget_image.h"
#include "platform/ui/widget_rect.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

// Feeds fingers, mouse, keys and gamepads into InputState and checks what VirtualInput makes of
// them. Each frame runs begin_frame, then the engine, where touch areas claim fingers and a Reader
// component copies the axes and buttons that game code would see. The first fixture has bare touch
// areas; the second adds screen widgets and modal panels, which take presses before the game does.
// One test loads its areas from a scene file instead. The expected numbers follow from the screen
// size, since area positions are fractions of the screen and finger travel is measured against its
// height.
constexpr double kTouchDt = 1.0 / 60.0;

class TouchInputTest : public ::testing::Test {
 protected:
  TouchInputTest() {
    engine.events().set_echo(false);
    input = &engine.add_service(std::make_unique<InputState>());
    // Width and height differ on purpose: a distance divided by the wrong one gives a wrong
    // number.
    engine.add_service(std::make_unique<FrameDrawData>()).set_screen_size({1000, 500});
    virt = &engine.add_service(std::make_unique<VirtualInput>(engine));
    engine.open_empty_scene("Touch");
  }
  // One frame as the loop drivers run it.
  void frame() {
    // Input fed since the last call belongs to the frame that follows, so tests feed first and
    // then call frame().
    input->begin_frame();
    engine.run_frame(kTouchDt);
  }
  // The rect is x, y, width and height as fractions of the screen, with y running down: {0.8, 0.6,
  // 0.2, 0.4} covers x 800 to 1000 and y 300 to 500. The area is returned so a test can change its
  // other fields before the next frame.
  template <class T>
  T& area(glm::vec4 rect) {
    T& a = engine.create_object("Area").add<T>();
    a.rect = rect;
    return a;
  }

  Engine engine;
  InputState* input = nullptr;
  VirtualInput* virt = nullptr;
};

// Reads the virtual input from inside a frame, as a game component would.
class Reader : public Component {
 public:
  // Overwritten each frame, so these show the latest frame only. Tests hold a const reference and
  // read them after frame().
  glm::vec2 look{0.0f}, move{0.0f};
  float wheel = 0.0f, aim = 0.0f;
  bool fire1_held = false, fire1_pressed = false, fire1_released = false, fire2_held = false;
  // Adds up over frames, unlike the flags above, so a test can run several frames and still see
  // whether one tap counted twice.
  int fire1_presses = 0;
  void on_frame() override {
    // Taken without a check: a fixture using this component has to add a VirtualInput service
    // first.
    auto& v = *engine().service<VirtualInput>();
    fire1_presses += v.button_pressed("Fire1") ? 1 : 0;
    look = {v.axis("Mouse X"), v.axis("Mouse Y")};
    move = {v.axis("Horizontal"), v.axis("Vertical")};
    wheel = v.axis("Mouse ScrollWheel");
    aim = v.axis("Aim");
    fire1_held = v.button_held("Fire1");
    fire1_pressed = v.button_pressed("Fire1");
    fire1_released = v.button_released("Fire1");
    fire2_held = v.button_held("Fire2");
  }
};

using touch_input = TouchInputTest;

TEST_F(touch_input, LookPadTurnsFingerMotionIntoMouseAxesAndIgnoresFingersFromOutside) {
  const Reader& r = engine.create_object("Reader").add<Reader>();
  area<TouchLookPad>({0.5f, 0.0f, 0.5f, 1.0f});  // the right half

  input->touch_down(1, {750.0f, 250.0f});
  frame();
  // Landing is not motion: the pad measures from where the finger came down.
  EXPECT_EQ(r.look, glm::vec2(0.0f));
  // 50 pixels right and up on a 500-pixel-high screen, at 50 a screen height.
  input->touch_move(1, {800.0f, 200.0f});
  frame();
  // 50 of 500 pixels is a tenth of the height, times 50 gives 5.
  EXPECT_FLOAT_EQ(r.look.x, 5.0f);
  EXPECT_FLOAT_EQ(r.look.y, 5.0f) << "dragging up looks up";
  frame();
  EXPECT_EQ(r.look, glm::vec2(0.0f)) << "a finger that stays still turns nothing";
  input->touch_move(1, {300.0f, 200.0f});  // slides off the pad: still the pad's
  frame();
  // 500 pixels to the left is one whole height, so -50. The finger is off the pad by now, but the
  // pad that took it keeps it until it lifts.
  EXPECT_FLOAT_EQ(r.look.x, -50.0f);

  // Fingers that landed on the left half, even ones that slide onto the pad
  // before the frame sees them, are never the pad's.
  input->touch_up(1, {300.0f, 200.0f});
  input->touch_down(2, {200.0f, 250.0f});
  // Both events reach the same frame, so the finger is already over the pad when first seen. Where
  // it landed decides, not where it is.
  input->touch_move(2, {900.0f, 250.0f});
  frame();
  input->touch_move(2, {950.0f, 100.0f});
  frame();
  EXPECT_EQ(r.look, glm::vec2(0.0f));

  // This pad covers the half where finger 2 landed, but that finger was down before the pad
  // existed and adds nothing to the sum below.
  TouchLookPad& fast = area<TouchLookPad>({0.0f, 0.0f, 0.5f, 1.0f});
  fast.sensitivity = 2.0f;
  input->touch_down(3, {100.0f, 100.0f});
  input->touch_move(3, {110.0f, 100.0f});
  frame();
  // 10 of 500 pixels at 50 a height is 1, doubled by the sensitivity.
  EXPECT_FLOAT_EQ(r.look.x, 2.0f) << "motion in the landing frame counts, times the pad's sensitivity";
}

TEST_F(touch_input, ButtonAreaOverALookPadTakesItsFingerAndShowsBothEdgesOfAQuickTap) {
  const Reader& r = engine.create_object("Reader").add<Reader>();
  // Covers the whole screen, so a finger that a button area failed to claim would show up as look.
  area<TouchLookPad>({0.0f, 0.0f, 1.0f, 1.0f});
  // No button name is set here: the checks below rely on the area's default, Fire1.
  area<TouchButtonArea>({0.8f, 0.6f, 0.2f, 0.4f});
  area<TouchButtonArea>({0.0f, 0.6f, 0.2f, 0.4f}).button = "Jump";

  input->touch_down(1, {900.0f, 400.0f});
  frame();
  EXPECT_TRUE(r.fire1_held && r.fire1_pressed);
  // The finger moves without lifting. The button stays held but must not report a second press.
  input->touch_move(1, {950.0f, 300.0f});
  frame();
  EXPECT_TRUE(r.fire1_held);
  EXPECT_FALSE(r.fire1_pressed);
  EXPECT_EQ(r.look, glm::vec2(0.0f)) << "the button's finger does not look";
  input->touch_up(1, {950.0f, 300.0f});
  frame();
  EXPECT_TRUE(r.fire1_released);
  EXPECT_FALSE(r.fire1_held);

  // A tap quicker than a frame: pressed in one frame, released in the next.
  input->touch_down(2, {900.0f, 450.0f});
  // Down and up arrive together. The area shows the press first and keeps the release for the next
  // frame, so game code sees both edges in order.
  input->touch_up(2, {900.0f, 450.0f});
  frame();
  EXPECT_TRUE(r.fire1_pressed);
  EXPECT_FALSE(r.fire1_released);
  frame();
  EXPECT_TRUE(r.fire1_released);
  frame();
  EXPECT_FALSE(r.fire1_pressed || r.fire1_released || r.fire1_held);

  // Buttons keep their edges after the frame (the service sets them at the
  // frame's start), so they read the same from outside it.
  input->touch_down(3, {50.0f, 450.0f});
  frame();
  EXPECT_TRUE(virt->button_pressed("Jump"));
  // The two areas keep separate buttons: a finger on Jump leaves Fire1 alone.
  EXPECT_FALSE(virt->button_held("Fire1"));
  input->touch_up(3, {50.0f, 450.0f});
  frame();
  EXPECT_TRUE(virt->button_released("Jump"));
}

TEST_F(touch_input, StickAreaTakesOneFingerAndReadsItsPushFromWhereItLanded) {
  const Reader& r = engine.create_object("Reader").add<Reader>();
  area<TouchLookPad>({0.0f, 0.0f, 1.0f, 1.0f});
  // A tenth of the 500-pixel height makes the radius 50 pixels. The area covers x 0 to 500 and y
  // 250 to 500.
  TouchStickArea& stick = area<TouchStickArea>({0.0f, 0.5f, 0.5f, 0.5f});  // radius 0.1: 50 pixels

  input->touch_down(1, {200.0f, 400.0f});
  frame();
  // The landing point becomes the stick's centre, so a finger that has not moved pushes nothing.
  EXPECT_EQ(r.move, glm::vec2(0.0f));
  input->touch_move(1, {225.0f, 375.0f});
  frame();
  // 25 pixels right and 25 up from the landing point, over a radius of 50, give 0.5 each.
  EXPECT_FLOAT_EQ(r.move.x, 0.5f);
  EXPECT_FLOAT_EQ(r.move.y, 0.5f) << "pushed up half a radius";
  input->touch_move(1, {400.0f, 200.0f});
  frame();
  // 200 pixels along each axis is far past the radius. The push is cut to length 1 with its
  // direction kept, so x and y stay equal.
  EXPECT_FLOAT_EQ(glm::length(r.move), 1.0f) << "never past full deflection";
  EXPECT_FLOAT_EQ(r.move.x, r.move.y);

  // A second finger on the stick falls through to the look pad under it.
  input->touch_down(2, {100.0f, 300.0f + 100.0f});
  frame();
  input->touch_move(2, {110.0f, 400.0f});
  frame();
  // 10 pixels at 50 a height is 1: the pad got this finger because the stick already had one.
  EXPECT_FLOAT_EQ(r.look.x, 1.0f);
  EXPECT_FLOAT_EQ(glm::length(r.move), 1.0f) << "the stick keeps its own finger";

  // The finger is still down while the stick is hidden. Hiding has to reset the push, or the
  // player would go on walking.
  stick.object().set_shown(false);
  frame();
  EXPECT_EQ(r.move, glm::vec2(0.0f)) << "a stick switched off lets go";
  stick.object().set_shown(true);
  // The stick is back and the finger moves inside its area, yet it needs a new landing to take
  // hold.
  input->touch_move(1, {450.0f, 400.0f});
  frame();
  EXPECT_EQ(r.move, glm::vec2(0.0f)) << "and does not take back a finger it lost";
}

TEST_F(touch_input, MouseAndKeyboardFeedTheAxesAndButtons) {
  const Reader& r = engine.create_object("Reader").add<Reader>();
  input->add_look({10.0f, -4.0f});
  input->add_wheel(2);
  input->press_button(MouseButton::Left);
  input->press_key("d");
  input->press_key("Up");
  frame();
  // Mouse pixels count a tenth each by default, so 10 gives 1. Down is positive in pixels but up
  // is positive on the axis, hence -4 becomes 0.4.
  EXPECT_FLOAT_EQ(r.look.x, 1.0f);
  EXPECT_FLOAT_EQ(r.look.y, 0.4f) << "the mouse moved up";
  // Two wheel notches at the default step of 0.1.
  EXPECT_FLOAT_EQ(r.wheel, 0.2f);
  EXPECT_EQ(r.move, glm::vec2(1.0f, 1.0f));
  EXPECT_TRUE(r.fire1_held && r.fire1_pressed);

  input->press_key("Left");
  input->release_button(MouseButton::Left);
  input->press_button(MouseButton::Right);
  frame();
  EXPECT_EQ(r.look, glm::vec2(0.0f));
  EXPECT_EQ(r.wheel, 0.0f);
  // D and Up are still held from before: Left cancels D, and Up goes on pushing forward.
  EXPECT_EQ(r.move, glm::vec2(0.0f, 1.0f)) << "left and right together cancel";
  EXPECT_TRUE(r.fire1_released);
  EXPECT_TRUE(r.fire2_held);

  // A click between two frames shows its press and its release.
  input->tap_button(MouseButton::Left);
  input->release_button(MouseButton::Right);
  input->press_button(MouseButton::Left);
  input->release_button(MouseButton::Left);
  frame();
  // Both edges fall in the same frame for a mouse click, where a touch area spreads a quick tap
  // over two. Code that waits for a held state would miss this click.
  EXPECT_TRUE(r.fire1_pressed && r.fire1_released);
  EXPECT_FALSE(r.fire1_held);

  VirtualInputSettings s;
  s.mouse_look = 0.5f;
  s.invert_y = true;
  s.wheel_step = -1.0f;  // nonsense: back to the default
  virt->set_settings(s);
  input->add_look({2.0f, 2.0f});
  input->add_wheel(-1);
  frame();
  // The mouse factor is now 0.5, so 2 pixels give 1.
  EXPECT_FLOAT_EQ(r.look.x, 1.0f);
  EXPECT_FLOAT_EQ(r.look.y, 1.0f) << "inverted: the mouse moved down, the view looks up";
  // One notch down at the default 0.1: the negative step was not taken, which would have turned
  // the sign round.
  EXPECT_FLOAT_EQ(r.wheel, -0.1f);
}

TEST_F(touch_input, GamepadSticksTriggersAndShouldersFeedTheAxesAndButtons) {
  const Reader& r = engine.create_object("Reader").add<Reader>();
  input->gamepad_axis(1, GamepadAxis::RightX, 1.0f);
  input->gamepad_axis(1, GamepadAxis::LeftX, -0.6f);
  input->gamepad_axis(1, GamepadAxis::RightTrigger, 1.0f);
  input->gamepad_press(1, "rightshoulder");
  frame();
  // Full right stick turns 30 a second; the left stick is past its dead zone.
  EXPECT_NEAR(r.look.x, 30.0f * kTouchDt, 1e-4f);
  EXPECT_EQ(r.look.y, 0.0f);
  // The outcome fits a dead zone of 0.2 with the remaining travel stretched to the full range:
  // (0.6 - 0.2) / 0.8 = 0.5. Movement therefore starts from 0 at the zone's edge instead of
  // jumping.
  EXPECT_NEAR(r.move.x, -0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(r.wheel, 0.1f);
  EXPECT_TRUE(r.fire1_pressed);
  input->gamepad_release(1, "rightshoulder");
  input->gamepad_press(1, "leftshoulder");
  input->gamepad_axis(1, GamepadAxis::LeftTrigger, 0.8f);
  frame();
  EXPECT_FLOAT_EQ(r.wheel, -0.1f);
  // The right trigger was never let go, so Fire1 stays held while the left trigger adds Fire2 at
  // 0.8 of its travel.
  EXPECT_TRUE(r.fire1_held && r.fire2_held);
  frame();
  // The left shoulder is still down here; only the frame of the press moved the wheel.
  EXPECT_FLOAT_EQ(r.wheel, 0.0f) << "a shoulder steps the zoom once per press";
}

TEST_F(touch_input, AScriptedAxisWinsForItsFrame) {
  const Reader& r = engine.create_object("Reader").add<Reader>();
  area<TouchLookPad>({0.0f, 0.0f, 1.0f, 1.0f});
  input->touch_down(1, {100.0f, 100.0f});
  frame();
  input->touch_move(1, {200.0f, 100.0f});
  input->add_look({30.0f, 0.0f});
  input->press_key("D");
  // A scripted 0 is a value, not an absence. The finger's 100 pixels and the mouse's 30 would
  // otherwise turn the view.
  input->set_axis("Mouse X", 0.0f);
  input->set_axis("Horizontal", -0.25f);
  input->set_axis("Aim", 0.75f);
  frame();
  EXPECT_EQ(r.look.x, 0.0f) << "held at 0 by the script, however much the devices moved";
  EXPECT_EQ(r.move.x, -0.25f);
  EXPECT_EQ(r.aim, 0.75f) << "other names read the scripted value";
  frame();
  // D is still down, so the axis goes back to 1 as soon as the script's value has lapsed.
  EXPECT_EQ(r.move.x, 1.0f) << "the next frame the devices count again";
  EXPECT_EQ(r.aim, 0.0f);
}

TEST(touch_input_content, ASceneFileLaysOutTheAreas) {
  ContentDir dir;
  dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Hunt", "file": "hunt.json"}]})");
  dir.write("hunt.json", R"({"objects": [
    {"name": "Look", "components": [{"type": "TouchLookPad", "rect": [0, 0, 1, 1], "sensitivity": 0.5}]},
    {"name": "Zoom", "components": [{"type": "TouchButtonArea", "rect": [0.9, 0, 0.1, 0.2], "button": "Fire2"}]},
    {"name": "Stick", "components": [{"type": "TouchStickArea", "rect": [0, 0.5, 0.3, 0.5], "order": 20,
                                      "radius": 0.2, "floating": false}]}
  ]})");
  Engine engine(EngineConfig{dir.root(), 1});
  // The scene names its components by type, so the classes have to be registered before the scene
  // is opened.
  register_touch_input_classes(engine.classes());
  engine.events().set_echo(false);
  InputState& input = engine.add_service(std::make_unique<InputState>());
  VirtualInput& virt = engine.add_service(std::make_unique<VirtualInput>(engine));
  // Loading and opening return an error text, so an empty string means success, and a failure
  // prints its reason.
  ASSERT_EQ(engine.scene_table().load(dir.root() / "scenes.json"), "");
  ASSERT_EQ(engine.open_scene_now("Hunt"), "");
  // On the default 1280 x 720 screen: a finger on the zoom button, one
  // dragged 72 pixels on the look pad, one on the fixed stick's right edge.
  input.touch_down(1, {1250.0f, 20.0f});
  input.touch_down(2, {640.0f, 100.0f});
  // The stick's area is 0.3 by 0.5 of the screen from (0, 0.5), which puts its centre at (192,
  // 540). The radius of 0.2 is 144 pixels of the 720 height. This stick does not float, so a
  // finger landing one radius to the right is full deflection without any motion.
  input.touch_down(3, {192.0f + 144.0f, 540.0f});
  input.begin_frame();
  engine.run_frame(kTouchDt);
  EXPECT_TRUE(virt.button_pressed("Fire2"));
  input.touch_move(2, {712.0f, 100.0f});
  input.begin_frame();
  engine.run_frame(kTouchDt);
  EXPECT_TRUE(virt.button_held("Fire2"));
  EXPECT_FLOAT_EQ(virt.axis("Mouse X"), 2.5f) << "72 / 720 of the height, at 50 a height, times 0.5";
  // Read from the component itself, which shows the area's own push before it is merged with keys
  // or gamepads.
  const auto* stick = engine.find("Stick")->get<TouchStickArea>();
  EXPECT_NEAR(stick->value().x, 1.0f, 1e-5f) << "centred on the middle of its area, 144 pixels a radius";
  EXPECT_NEAR(stick->value().y, 0.0f, 1e-5f);
}

// A screen button over a full-screen look pad: fingers and clicks that land
// on the button are the button's, not the pad's and not Fire1's.
class touch_input_widgets : public ::testing::Test {
 protected:
  touch_input_widgets() {
    engine.events().set_echo(false);
    input = &engine.add_service(std::make_unique<InputState>());
    engine.add_service(std::make_unique<FrameDrawData>()).set_screen_size({1000, 500});
    add_ui_services(engine);  // as the boot does: widgets before the virtual input
    virt = &engine.add_service(std::make_unique<VirtualInput>(engine));
    engine.open_empty_scene("Touch");
    Object& canvas = engine.create_object("Canvas");
    canvas.add<ScreenRoot>();
    Object& button = engine.create_object("Pause", &canvas);
    // Places the button over the 100 by 100 pixels at the screen's origin, so (50, 50) is on it
    // and (500, 300) is beside it.
    button.add<WidgetRect>().place(glm::vec2(0.0f), glm::vec2(0.0f), {0, 0}, {100, 100});
    button.add<WidgetImage>();
    button.add<PushButton>();
    // Lies under the whole canvas, so a press that the widgets let through shows up as look.
    engine.create_object("Pad").add<TouchLookPad>().rect = {0, 0, 1, 1};
    reader = &engine.create_object("Reader").add<Reader>();
  }
  void frame() {
    input->begin_frame();
    engine.run_frame(kTouchDt);
  }
  Engine engine;
  InputState* input = nullptr;
  VirtualInput* virt = nullptr;
  const Reader* reader = nullptr;
};

TEST_F(touch_input_widgets, FingersAndClicksOnAWidgetFeedNeitherLookNorFire) {
  input->touch_down(1, {50, 50});  // on the button
  frame();
  // The finger ends far off the button. The widget that took the landing keeps it, as a touch area
  // does.
  input->touch_move(1, {400, 50});
  frame();
  EXPECT_EQ(reader->look, glm::vec2(0.0f)) << "a drag that starts on a button never turns the view";
  input->touch_up(1, {400, 50});
  input->touch_down(2, {500, 300});  // beside it
  frame();
  input->touch_move(2, {600, 300});
  frame();
  // A finger that lands beside the button reaches the pad, which shows that the zero above came
  // from the button and not from a dead pad.
  EXPECT_GT(reader->look.x, 0.0f);
  input->touch_up(2, {600, 300});
  frame();

  input->set_pointer({50, 50});
  input->press_button(MouseButton::Left);
  frame();
  EXPECT_FALSE(reader->fire1_held) << "clicking a button does not fire";
  // Ownership is settled at the press. If it followed the cursor, dragging off a button would fire
  // the rifle.
  input->set_pointer({500, 300});  // dragged off the button: still the button's press
  frame();
  EXPECT_FALSE(reader->fire1_held);
  input->release_button(MouseButton::Left);
  frame();
  input->press_button(MouseButton::Left);
  frame();
  EXPECT_TRUE(reader->fire1_held) << "a press beside the widgets fires";
}

// Counts the clicks of the button it is bound to.
class Tally : public Component {
 public:
  int hits = 0;
  void hit() { ++hits; }
  // The binding below finds the operation by this name, so the two texts have to match.
  static void describe(ClassBuilder<Tally>& c) { c.operation("hit", &Tally::hit); }
};

TEST_F(touch_input_widgets, APressAndReleaseWithinOneFrameIsOnePressOnEveryDevice) {
  engine.create_object("FireArea").add<TouchButtonArea>().rect = {0.8f, 0.8f, 0.2f, 0.2f};
  Object* pause = engine.find("Canvas/Pause");
  Tally& tally = engine.create_object("Tally").add<Tally>();
  // Counts real clicks of the button, to set beside the Reader's count of Fire1 presses: each case
  // should raise exactly one of the two.
  pause->get<PushButton>()->add_binding(tally.object(), "Tally", "hit");
  // Return clicks the button through this binding, so the key reaches the tally by the same route
  // as a finger or the mouse.
  engine.find("Canvas")->add<ConfirmKey>().add_binding(*pause, "PushButton", "click");
  frame();
  struct Case {
    const char* what;
    std::function<void()> feed;
    int fire_presses, clicks;
  };
  const Case cases[] = {
      {"mouse click beside the widgets",
       [&] {
         input->set_pointer({500, 300});
         input->press_button(MouseButton::Left);
         input->release_button(MouseButton::Left);
       },
       1, 0},
      {"finger tap on the fire area",
       [&] {
         input->touch_down(5, {900, 450});
         input->touch_up(5, {900, 450});
       },
       1, 0},
      {"right trigger pulled and let go",
       [&] {
         input->gamepad_axis(3, GamepadAxis::RightTrigger, 1.0f);
         input->gamepad_axis(3, GamepadAxis::RightTrigger, 0.0f);
       },
       1, 0},
      {"mouse click on the button",
       [&] {
         input->set_pointer({50, 50});
         input->press_button(MouseButton::Left);
         input->release_button(MouseButton::Left);
       },
       0, 1},
      {"finger tap on the button",
       [&] {
         input->touch_down(6, {50, 50});
         input->touch_up(6, {50, 50});
       },
       0, 1},
      {"Return tapped", [&] {
         input->press_key("Return");
         input->release_key("Return");
       }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both counters run on through all the cases, so each case is judged by the difference.
    const int presses = reader->fire1_presses, hits = tally.hits;
    c.feed();
    // More frames than a tap needs: a release may come a frame late, and a press reported twice
    // would be counted.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(reader->fire1_presses - presses, c.fire_presses);
    EXPECT_EQ(tally.hits - hits, c.clicks);
    EXPECT_FALSE(reader->fire1_held);
  }
}

TEST_F(touch_input_widgets, APressOnTheViewOnlyCapturesThePointerAndAModalPanelFreesItAndStopsEverything) {
  engine.create_object("FireArea").add<TouchButtonArea>().rect = {0.8f, 0.8f, 0.2f, 0.2f};
  // Only a wish: the pointer stays free until a press lands on the view.
  input->want_pointer_capture(true);
  input->set_pointer({500, 300});
  input->add_look({40, 0});
  frame();
  EXPECT_FALSE(input->pointer_captured());
  // While capture is wanted but not yet given, mouse motion belongs to the visible cursor.
  EXPECT_EQ(reader->look, glm::vec2(0.0f)) << "a free cursor moving turns nothing";

  input->set_pointer({50, 50});
  input->press_button(MouseButton::Left);
  frame();
  EXPECT_FALSE(input->pointer_captured()) << "a press on a widget is the widget's";
  input->release_button(MouseButton::Left);
  frame();

  // The click that captures the pointer, with either button, neither fires
  // nor scopes: the player clicked into the view to look, and the next press
  // is the rifle's.
  const auto capture = [&](MouseButton button = MouseButton::Left) {
    // Needs a free pointer and no button held on entry. It leaves the pointer captured and the
    // button up, so it can be called again once something has freed the pointer.
    input->set_pointer({500, 300});
    const int presses = reader->fire1_presses;
    input->press_button(button);
    frame();
    EXPECT_TRUE(input->pointer_captured());
    EXPECT_FALSE(reader->fire1_pressed || reader->fire1_held || reader->fire2_held)
        << "the press that captures only captures";
    // The capturing button is still down for a second frame, to show that the press is swallowed
    // whole and not just its first edge.
    input->add_look({40, 0});
    frame();
    EXPECT_FALSE(reader->fire1_held || reader->fire2_held) << "nor once it has been held";
    EXPECT_GT(reader->look.x, 0.0f) << "a captured pointer looks";
    input->release_button(button);
    frame();
    // The count covers the release as well: letting go must not turn the swallowed press into a
    // shot.
    EXPECT_EQ(reader->fire1_presses, presses);
    input->press_button(button);
    frame();
    // The Reader keeps no press edge for Fire2, so the right button is judged by its held state.
    EXPECT_TRUE(button == MouseButton::Left ? reader->fire1_pressed : reader->fire2_held)
        << "the next press is the rifle's";
    input->release_button(button);
    frame();
  };
  capture(MouseButton::Right);
  // Frees the pointer so that the same steps can be tried with the left button.
  input->lose_focus();
  frame();
  EXPECT_FALSE(input->pointer_captured());
  capture();

  // Each of the hunt's panels is one of these; any of them frees the
  // pointer the moment it shows.
  for (const char* name : {"Briefing", "Pause", "Success", "Failed", "TimeUp", "Loading", "ShotReport"}) {
    SCOPED_TRACE(name);
    Object& panel = engine.create_object(name);
    // Hidden before ModalPanel is added, so the panel starts closed and the pointer stays captured
    // until it is shown.
    panel.set_shown(false);
    panel.add<ModalPanel>();
    // Pressed while the pointer is captured, so it counts as Fire2 until the panel opens and has
    // to stop counting then, though the button stays down.
    input->press_button(MouseButton::Right);  // held into the panel
    frame();
    EXPECT_TRUE(reader->fire2_held);
    panel.set_shown(true);
    EXPECT_FALSE(input->pointer_captured()) << "freed at once, before the next frame";
    EXPECT_TRUE(virt->modal());
    // Feeds everything at once while the panel is up: a finger on the fire area, a button, motion,
    // wheel, a key and a scripted axis. The scripted Mouse X beats the devices elsewhere but must
    // not get past a panel.
    input->touch_down(9, {900, 450});
    input->press_button(MouseButton::Left);
    input->add_look({40, 40});
    input->add_wheel(1);
    input->press_key("W");
    input->set_axis("Mouse X", 3.0f);
    frame();
    EXPECT_FALSE(input->pointer_captured()) << "a press under a panel captures nothing";
    EXPECT_FALSE(reader->fire1_held || reader->fire1_pressed || reader->fire2_held);
    EXPECT_EQ(reader->look, glm::vec2(0.0f));
    EXPECT_EQ(reader->move, glm::vec2(0.0f));
    EXPECT_EQ(reader->wheel, 0.0f);
    // All of it is let go while the panel is still open, so nothing is held when it closes.
    input->touch_up(9, {900, 450});
    input->release_button(MouseButton::Left);
    input->release_button(MouseButton::Right);
    input->release_key("W");
    frame();
    panel.set_shown(false);
    frame();
    EXPECT_FALSE(virt->modal());
    // The wish for capture still stands, but it again takes a press on the view to grant it.
    EXPECT_FALSE(input->pointer_captured()) << "closing the panel leaves the cursor to the player";
    EXPECT_FALSE(reader->fire1_held) << "the press made on the panel stays the panel's";
    // Captures again, both to show that play resumes and because the next pass expects a captured
    // pointer.
    capture();
  }

  // The window losing the focus frees the pointer and lets go of the buttons.
  input->press_button(MouseButton::Left);
  frame();
  EXPECT_TRUE(reader->fire1_held);
  // The button is not released by hand first: losing the focus has to let it go, as the release
  // may never reach this window.
  input->lose_focus();
  frame();
  EXPECT_FALSE(input->pointer_captured());
  EXPECT_FALSE(reader->fire1_held);
}

TEST_F(touch_input_widgets, APhoneTurnedInTheHandLooksWithoutAHeldPointerButNotUnderAPanel) {
  input->want_pointer_capture(true);
  // The same wish for capture silences plain mouse motion, but turning the device needs no cursor
  // and so counts at once. A negative y is a tilt up.
  input->add_device_turn({40, -20});
  frame();
  EXPECT_FALSE(input->pointer_captured());
  EXPECT_GT(reader->look.x, 0.0f) << "turning right looks right";
  EXPECT_GT(reader->look.y, 0.0f) << "tilting up looks up";

  Object& panel = engine.create_object("Pause");
  // The object is shown already, so the panel blocks input from the moment the component is added.
  panel.add<ModalPanel>();
  input->add_device_turn({40, 0});
  frame();
  EXPECT_EQ(reader->look, glm::vec2(0.0f)) << "a panel stops the turn too";
}

}  // namespace
}  // namespace hs::test
