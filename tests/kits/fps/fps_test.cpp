// The FPS kit on small rigs built in code: look, kick and roll, a turn made
// from outside, the weapon handler's forwarding and switching, and the
// keyboard controller's mapping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/fps/player_controller.h"
#include "platform/store/progress_store.h"
#include "kits/fps/weapon.h"
#include "kits/fps/weapon_handler.h"
#include "kits/fps/weapon_input.h"
#include "kits/touch_input/virtual_input.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/render/view_camera.h"
#include "platform/ui/value_slider.h"

namespace hs::test {
namespace {

// Runs the player controller, the weapon handler and the keyboard controller inside a real engine
// and checks them frame by frame. FpsTest owns the engine and the input state; make_rig builds a
// body with a view, and make_armory builds a handler over FakeWeapons that log what reaches them.
// A test feeds input or sets a field, calls frames() so that the components act on it, then reads
// the result from transforms, logs or the slider. Most tests run one frame before the first check,
// because a handler has not taken up its rifles until then.
constexpr double kFpsDt = 1.0 / 60.0;

// Writes down every command it gets.
class FakeWeapon : public Component, public Weapon {
 public:
  // Commands in the order they arrived, each as a word plus its arguments. Activation and the view
  // are kept in fields instead, so comparing this list tests only the forwarded commands.
  std::vector<std::string> calls;
  int steps = 4;
  bool active = false;
  float fov = 0.0f;
  void fire() override { calls.push_back("fire"); }
  void zoom_flip() override { calls.push_back("zoom_flip"); }
  void zoom_step(int s) override { calls.push_back("zoom_step " + std::to_string(s)); }
  void reload() override { calls.push_back("reload"); }
  void zoom_toggle() override { calls.push_back("zoom_toggle"); }
  // The offsets are cut to whole numbers to keep the log text short: 1.0 and -1.0 read "aim_offset
  // 1 -1", while 0.5 would read as 0.
  void aim_offset(float x, float y) override {
    calls.push_back("aim_offset " + std::to_string(int(x)) + " " + std::to_string(int(y)));
  }
  void scope_up() override { calls.push_back("scope_up"); }
  void scope_down() override { calls.push_back("scope_down"); }
  void zoom_slider_moved() override { calls.push_back("zoom_slider_moved"); }
  void set_weapon_active(bool a) override { active = a; }
  bool available() const override { return can_take_up; }
  // Read through available(). A test clears it to make the handler pass over this rifle.
  bool can_take_up = true;
  int zoom_step_count() const override { return steps; }
  void set_view(ViewCamera*, float f) override { fov = f; }
};

class FpsTest : public ::testing::Test {
 protected:
  // The engine owns both services; the input pointer only borrows, so it is good for as long as
  // the fixture's engine.
  FpsTest() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Fps");
    input = &engine.add_service(std::make_unique<InputState>());
    engine.add_service(std::make_unique<VirtualInput>(engine));
  }
  // begin_frame comes before run_frame, so input fed before the call is seen by the first of the n
  // frames. An axis set by a test counts for that one frame and has to be set again for another.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      input->begin_frame();
      engine.run_frame(kFpsDt);
    }
  }
  Engine engine;
  InputState* input = nullptr;
};

// Borrowed pointers into the engine's objects. They must not be used once the body has been
// destroyed.
struct Rig {
  Object* body;
  Object* view;
  PlayerController* controller;
  ViewCamera* rifle_camera;
};

// The view hangs 1.6 above the body's origin and on its turning axis, so a change of heading turns
// the eye without moving it. The controller gets its view and rifle camera by hand here, where a
// scene would name them.
Rig make_rig(Engine& engine) {
  Object& body = engine.create_object("Player");
  Object& view = engine.create_object("View", &body);
  view.transform().set_local_position({0.0f, 1.6f, 0.0f});
  view.add<ViewCamera>();
  Object& gun_cam = engine.create_object("GunCamera", &view);
  auto& rc = gun_cam.add<ViewCamera>();
  auto& pc = body.add<PlayerController>();
  pc.set_view(&view);
  pc.set_rifle_camera(&rc);
  return {&body, &view, &pc, &rc};
}

// Takes the angle from the world forward vector, so body and view rotation both count. Up is
// positive, the opposite of the controller's own pitch(): a forward y of 0.5 gives 30 degrees.
float pitch_up_of(const Object& o) { return glm::degrees(std::asin(o.transform().forward().y)); }
// Heading in degrees from +z towards +x: forward (1, 0, 0) gives 90. The result lies within -180
// to 180, so compare headings well away from the wrap.
float yaw_of(const Object& o) {
  const glm::vec3 f = o.transform().forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

TEST_F(FpsTest, KickRaisesTheViewDecaysByATwentiethAndRollEasesBack) {
  Rig r = make_rig(engine);
  frames(1);
  r.controller->kick = 10.0f;
  frames(1);
  // One frame takes a twentieth off: 10 * 0.95 = 9.5.
  EXPECT_NEAR(r.controller->kick, 9.5f, 1e-4f);
  EXPECT_GT(pitch_up_of(*r.view), 1.0f) << "a kick lifts the muzzle";
  // Nine more frames make ten in all, so 10 * 0.95^10, about 5.99, should be left.
  frames(9);
  EXPECT_NEAR(r.controller->kick, 10.0f * std::pow(0.95f, 10.0f), 1e-3f);
  // After 200 more frames the kick is down to about 0.0002, small enough for the pitch to count as
  // level.
  frames(200);
  EXPECT_NEAR(pitch_up_of(*r.view), 0.0f, 0.01f) << "the view settles back where it aimed";

  r.controller->roll_offset = glm::vec3(0.0f, 0.0f, 20.0f);
  frames(1);
  // The roll loses three times itself per second: at 60 frames a second that is 20 * (1 - 0.05) =
  // 19 after one frame.
  EXPECT_NEAR(r.controller->roll_offset.z, 20.0f * (1.0f - 3.0f * float(kFpsDt)), 1e-3f);
  EXPECT_NEAR(r.view->transform().local_euler().z, r.controller->roll_offset.z, 1e-2f);
}

TEST_F(FpsTest, LookTurnsTheBodyAndPitchesTheViewScaledBySensitivity) {
  Rig r = make_rig(engine);
  frames(1);
  // Read from the controller rather than written here, so the expected angles hold whatever the
  // look speed is.
  const float speed = r.controller->look_speed();
  input->set_axis("Mouse X", 5.0f);
  input->set_axis("Mouse Y", 2.0f);
  frames(1);
  EXPECT_NEAR(yaw_of(*r.body), 5.0f * speed, 1e-3f);
  EXPECT_NEAR(pitch_up_of(*r.view), 2.0f * speed, 1e-3f);
  EXPECT_NEAR(r.controller->turn_delta().y, 5.0f * speed, 1e-4f);
  // Up on the mouse axis is a negative turn about x, because the controller counts pitch as
  // positive down.
  EXPECT_NEAR(r.controller->turn_delta().x, -2.0f * speed, 1e-4f);
  EXPECT_NEAR(r.view->transform().local_euler().y, 0.0f, 1e-3f) << "the view does not turn on its own";

  r.controller->sensitivity = glm::vec2(0.5f, 0.5f);
  input->set_axis("Mouse X", 5.0f);
  frames(1);
  // The second turn adds to the first: 5 at full sensitivity plus 5 at half makes 7.5. The pitch
  // gets no new input, since the scripted Mouse Y ended with its frame.
  EXPECT_NEAR(yaw_of(*r.body), 7.5f * speed, 1e-3f);
}

TEST_F(FpsTest, AViewTurnedFromOutsideIsKeptAsHeadingAndPitch) {
  Rig r = make_rig(engine);
  frames(1);
  const glm::vec3 target(30.0f, 12.0f, 20.0f);
  // Writes the view's world rotation behind the controller's back. The controller has to split it
  // into a heading of about 56 degrees for the body and a pitch of about 16 up for the view.
  r.view->transform().look_at(target);
  // Several frames, because a controller that wrote its old angles back would only show it on a
  // later frame.
  frames(3);
  const glm::vec3 to = glm::normalize(target - r.view->transform().position());
  EXPECT_GT(glm::dot(r.view->transform().forward(), to), 0.99999f) << "the controller did not undo the aim";
  EXPECT_NEAR(r.view->transform().local_euler().y, 0.0f, 1e-2f) << "heading moved to the body";
  EXPECT_NEAR(yaw_of(*r.body), glm::degrees(std::atan2(to.x, to.z)), 1e-2f);
}

TEST_F(FpsTest, HideRifleSwitchesTheRifleCamera) {
  Rig r = make_rig(engine);
  // The argument is the state the camera ends up in: false switches the rifle camera off, true
  // switches it on.
  r.controller->hide_rifle(false);
  EXPECT_FALSE(r.rifle_camera->enabled());
  r.controller->hide_rifle(true);
  EXPECT_TRUE(r.rifle_camera->enabled());
}

struct Armory {
  WeaponHandler* handler;
  ViewCamera* camera;
  std::vector<FakeWeapon*> weapons;
  ValueSlider* slider;
};

// Each rifle sits under a mount of its own, so the handler has to look two levels down. The
// handler is added last, when the rifles already exist. Rifle i has 3 + i zoom steps, which lets
// the slider's maximum tell which one is current; a count of 0 gives a handler with nothing to
// hold.
Armory make_armory(Engine& engine, int count) {
  Object& root = engine.create_object("Weapons");
  Object& cam = engine.create_object("Camera");
  auto& vc = cam.add<ViewCamera>();
  vc.set_field_of_view(55.0f);
  Object& slider = engine.create_object("Slider");
  auto& s = slider.add<ValueSlider>();
  Armory a{nullptr, &vc, {}, &s};
  for (int i = 0; i < count; ++i) {
    Object& mount = engine.create_object("Mount" + std::to_string(i), &root);
    Object& w = engine.create_object("Rifle" + std::to_string(i), &mount);
    a.weapons.push_back(&w.add<FakeWeapon>());
    a.weapons.back()->steps = 3 + i;
  }
  a.handler = &root.add<WeaponHandler>();
  a.handler->set_view_camera(&vc);
  a.handler->set_zoom_slider(&s);
  return a;
}

TEST_F(FpsTest, HandlerTakesItsRifles_ForwardsToTheCurrentOne_AndSwitchesWithTheViewOn) {
  Armory a = make_armory(engine, 2);
  frames(1);
  ASSERT_EQ(a.handler->weapon_count(), 2u);
  EXPECT_TRUE(a.weapons[0]->active);
  EXPECT_FALSE(a.weapons[1]->active);
  // The rifle that is put away gets the view too, so it is ready when switched to.
  EXPECT_FLOAT_EQ(a.weapons[1]->fov, 55.0f);
  // The slider counts steps from 0, so three steps end at 2 and the second rifle's four steps end
  // at 3.
  EXPECT_FLOAT_EQ(a.slider->max_value(), 2.0f);

  a.handler->fire();
  a.handler->zoom_step(-1);
  a.handler->aim_offset(1.0f, -1.0f);
  a.handler->scope_up();
  a.handler->zoom_slider_moved();
  a.handler->scope_down();
  EXPECT_EQ(a.weapons[0]->calls, (std::vector<std::string>{"fire", "zoom_step -1", "aim_offset 1 -1", "scope_up",
                                                           "zoom_slider_moved", "scope_down"}));
  EXPECT_TRUE(a.weapons[1]->calls.empty());

  a.handler->switch_next();
  EXPECT_EQ(a.handler->current_index(), 1);
  EXPECT_TRUE(a.weapons[1]->active);
  EXPECT_FALSE(a.weapons[0]->active);
  EXPECT_FLOAT_EQ(a.slider->max_value(), 3.0f);
  a.handler->switch_next();
  EXPECT_EQ(a.handler->current_index(), 0) << "wraps from the last to 0";

  a.camera->set_enabled(false);
  a.handler->switch_next();
  EXPECT_EQ(a.handler->current_index(), 0) << "no switch while the view camera is off";
  a.camera->set_enabled(true);
  a.handler->switch_to(7);
  EXPECT_EQ(a.handler->current_index(), 0);
  // The index keeps its last valid value, so current_index() alone does not tell whether a rifle
  // is out.
  EXPECT_FALSE(a.weapons[0]->active) << "an invalid index puts every rifle away";
}

TEST_F(FpsTest, HandlerMayStartWithTheRifleTheSceneShows) {
  struct Case {
    std::vector<bool> shown;
    int first;
  };
  // The first shown rifle wins when several are shown, and index 0 is taken when none is.
  for (const Case& c : std::vector<Case>{{{false, false, true}, 2}, {{true, false, true}, 0}, {{false, false, false}, 0}}) {
    Armory a = make_armory(engine, 3);
    a.handler->set_start_with_shown(true);
    // Child i is the mount and its first child the rifle. This has to happen before the first
    // frame, when the handler chooses its starting rifle.
    for (size_t i = 0; i < c.shown.size(); ++i) a.handler->object().child(i)->child(size_t(0))->set_shown(c.shown[i]);
    frames(1);
    EXPECT_EQ(a.handler->current_index(), c.first);
    EXPECT_TRUE(a.weapons[size_t(c.first)]->active);
    // The whole armory goes, and a frame runs, before the next case builds its own.
    engine.destroy(a.handler->object());
    frames(1);
  }
}

TEST_F(FpsTest, SwitchingToTheNextRiflePassesOverTheUnavailableOnes) {
  Armory a = make_armory(engine, 4);
  a.weapons[1]->can_take_up = false;
  a.weapons[3]->can_take_up = false;
  frames(1);
  a.handler->switch_next();
  EXPECT_EQ(a.handler->current_index(), 2);
  a.handler->switch_next();
  EXPECT_EQ(a.handler->current_index(), 0) << "past 3 and round to 0";
  // Now only rifle 0 can be taken up. The search has to come round to where it began and stop
  // there.
  a.weapons[2]->can_take_up = false;
  a.handler->switch_next();
  EXPECT_EQ(a.handler->current_index(), 0) << "the only one left stays";
  EXPECT_TRUE(a.weapons[0]->active);
}

TEST_F(FpsTest, HandlerWithoutRiflesIgnoresCommands) {
  Armory a = make_armory(engine, 0);
  frames(1);
  EXPECT_EQ(a.handler->current(), nullptr);
  a.handler->fire();
  a.handler->reload();
  a.handler->switch_next();
  // With no rifles there is no index to wrap to, so it stays at -1.
  EXPECT_EQ(a.handler->current_index(), -1);
}

TEST_F(FpsTest, TheStoredMouseSensitivityAndInvertYShapeTheMouseLook) {
  // The process id in the name keeps test runs going on side by side from sharing one store.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("hs_fps_look_" + std::to_string(::getpid()) + ".db");
  std::unique_ptr<ProgressStore> store = ProgressStore::open(file);
  ASSERT_TRUE(store);
  // The hook is static and outlives this test's engine, and it hands out a bare pointer to a local
  // store. It is therefore cleared below before the store is closed.
  PlayerController::set_store_access([&](Engine&) { return store.get(); });
  struct Case {
    int sensitivity, invert;
    float percent;  // of the default mouse look
    bool inverted;
  };
  // 0 is a fresh game's 100 %; values out of range are held to 25 .. 400.
  const Case cases[] = {{0, 0, 100, false}, {200, 0, 200, false}, {25, 1, 25, true},
                        {5, 0, 25, false}, {1000, 1, 400, true}, {150, 7, 150, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sensitivity) + " / " + std::to_string(c.invert));
    // Both values are stored before the rig is built, so a new controller meets them from its
    // first frame.
    store->write_int("MouseSensitivity", c.sensitivity);
    store->write_int("InvertY", c.invert);
    Rig r = make_rig(engine);
    frames(1);
    // The change is measured from here, so the starting angles do not matter.
    const float yaw = r.controller->yaw(), pitch = r.controller->pitch();
    input->add_look({10.0f, -10.0f});  // right and up
    frames(1);
    // Pixels to axis units, then the stored percentage, then degrees: a stored 1000 is held to 400
    // and turns four times the default.
    const float turn = 10.0f * VirtualInputSettings{}.mouse_look * c.percent / 100.0f * r.controller->look_speed();
    EXPECT_NEAR(r.controller->yaw() - yaw, turn, 1e-3f);
    // The mouse moved up, which lowers the pitch unless inverted. The case storing 7 shows that
    // InvertY does not count as set for any value but 1.
    EXPECT_NEAR(r.controller->pitch() - pitch, c.inverted ? turn : -turn, 1e-3f) << "pitch is positive down";
    engine.destroy(*r.body);
    frames(1);
  }
  PlayerController::set_store_access(nullptr);
  store.reset();
  std::filesystem::remove(file);
}

TEST_F(FpsTest, KeyboardControllerMapsButtonsKeysAndWheel) {
  Armory a = make_armory(engine, 1);
  a.handler->object().add<KeyboardWeaponInput>();
  frames(1);
  EXPECT_TRUE(input->pointer_capture_wanted()) << "the mouse looks while the hunt runs";
  // The player's first click into the view captures the pointer and does
  // nothing else.
  input->tap_button(MouseButton::Left);
  frames(1);
  EXPECT_TRUE(input->pointer_captured());
  EXPECT_TRUE(a.weapons[0]->calls.empty());
  // The calls are the exact log expected, so a second shot or a stray command fails a case as much
  // as a missing one.
  struct Case {
    std::string what;
    std::function<void()> feed;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"Fire1 held", [&] { input->press_button(MouseButton::Left); }, {"fire"}},
      // Pressed and released between two frames: never held, still one shot.
      {"Fire1 clicked within a frame",
       [&] {
         input->press_button(MouseButton::Left);
         input->release_button(MouseButton::Left);
       },
       {"fire"}},
      {"right trigger pulled and let go within a frame",
       [&] {
         // The axis is back at 0 when the frame reads it; the pull in between still has to fire
         // once.
         input->gamepad_axis(1, GamepadAxis::RightTrigger, 1.0f);
         input->gamepad_axis(1, GamepadAxis::RightTrigger, 0.0f);
       },
       {"fire"}},
      {"Fire2 pressed", [&] { input->tap_button(MouseButton::Right); }, {"zoom_flip"}},
      {"wheel up", [&] { input->add_wheel(1); }, {"zoom_step 1"}},
      {"wheel down", [&] { input->add_wheel(-2); }, {"zoom_step -1"}},
      {"R", [&] { input->tap_key("R"); }, {"reload"}},
      {"Z", [&] { input->tap_key("Z"); }, {"aim_offset 0 -1"}},
      {"X", [&] { input->tap_key("X"); }, {"aim_offset 0 1"}},
      {"C", [&] { input->tap_key("C"); }, {"aim_offset -1 0"}},
      {"V", [&] { input->tap_key("V"); }, {"aim_offset 1 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a.weapons[0]->calls.clear();
    c.feed();
    frames(1);
    EXPECT_EQ(a.weapons[0]->calls, c.calls);
    // The held case leaves the button down. Letting go here, with a frame to follow, keeps that
    // shot out of the next case.
    input->release_button(MouseButton::Left);
    frames(1);
  }
  a.handler->object().set_shown(false);
  // No frame runs in between: hiding the handler's object withdraws the wish for the pointer at
  // once.
  EXPECT_FALSE(input->pointer_capture_wanted());
}

}  // namespace
}  // namespace hs::test
