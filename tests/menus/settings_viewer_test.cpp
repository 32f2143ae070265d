/*
 * Puts the settings panel, the rifle viewer's camera, a following camera and the rifle chooser
 * into small scenes and checks them through the engine, slider and transforms they act on. A
 * button press is a direct call to the component's method, while motion over time comes from
 * running frames. The sound and music flags and the chosen rifle number are statics, so their
 * values carry over from one press or opening to the next. Viewer tests share a scene whose camera
 * is linked up while hidden and then shown.
 */
#include <glm/gtc/quaternion.hpp>

#include "menus/camera_follow_rotate.h"
#include "menus/camera_look.h"
#include "menus/chosen_rifle_model.h"
#include "menus/setting_panel.h"
#include "platform/ui/value_slider.h"
#include "tests/menus/menu_fixture.h"

namespace hs::test {
namespace {

using Settings = statics::SettingPanel_MQ;

TEST_F(MenuTest, QualityIsTheSliderValueTruncated) {
  Object& o = make("Settings");
  auto& panel = o.add<SettingPanel_MQ>();
  auto& slider = make("Slider").add<ValueSlider>();
  slider.set_range(0, 5);
  panel.MySLider = Ref<ValueSlider>(&slider);
  // 2.9 tells truncation from rounding, which would give 3, and 5.0 checks that the top of the
  // range is reached.
  for (auto [value, level] : {std::pair{2.9f, 2}, {0.5f, 0}, {5.0f, 5}, {3.0f, 3}}) {
    slider.set_value(value);
    panel.QualityFun();
    EXPECT_EQ(engine->quality_level(), level) << value;
  }
}

TEST_F(MenuTest, SoundTogglesTheGlobalPauseAndMusicOnlyItsFlag) {
  auto& panel = make("Settings").add<SettingPanel_MQ>();
  panel.Soundfun();
  // A set issound means muted: the first press turns the flag and the pause on together, so the
  // flag has to be clear on entry.
  EXPECT_TRUE(Settings::issound);
  EXPECT_TRUE(engine->audio_paused());
  panel.Soundfun();
  EXPECT_FALSE(Settings::issound);
  EXPECT_FALSE(engine->audio_paused());

  // A hunt start released the pause while the flag stayed set: the next press
  // leaves the sound on and clears the flag, the one after mutes.
  panel.Soundfun();
  // Releasing the pause behind the panel's back shows that a press follows the flag and not the
  // engine's present state.
  engine->set_audio_paused(false);
  panel.Soundfun();
  EXPECT_FALSE(Settings::issound);
  EXPECT_FALSE(engine->audio_paused());
  panel.Soundfun();
  EXPECT_TRUE(engine->audio_paused());

  panel.Musicfun();
  EXPECT_TRUE(Settings::ismusic);
  EXPECT_TRUE(engine->audio_paused()) << "music changes nothing else";
  panel.Musicfun();
  EXPECT_FALSE(Settings::ismusic);
}

class GunViewer : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    gun = &make("Gun");
    Object& cam = make("ViewerCamera", nullptr, false);
    cam.transform().set_position({0, 0, -2});
    viewer = &cam.add<CameraLookSc>();
    viewer->gun = gun->ref();
    auto point = [&](const char* name, glm::vec3 p) {
      Object& o = make(name);
      o.transform().set_position(p);
      return o.ref();
    };
    viewer->backBut = point("ButtStation", {0, 0.2f, -0.8f});
    viewer->backbuLook = point("ButtLook", {0, 0, -0.5f});
    viewer->scope = point("ScopeStation", {0.3f, 0.4f, 0});
    viewer->scopeLook = point("ScopeLook", {0, 0.1f, 0});
    // Both start at the origin. Choosing a station moves them onto that station's position and
    // look point, and the camera follows them.
    viewer->targetPos = point("TargetPos", {});
    viewer->targetLook = point("TargetLook", {});
    // Shown last, so the viewer's links are all filled in by the time its object comes on.
    cam.set_shown(true);
  }
  // The gun's turn about its own up axis, degrees.
  float yaw() {
    // Facing +Z reads 0 and facing +X reads 90. The result jumps at 180, so sums of turns are
    // valid only for small angles like those below.
    const glm::vec3 f = gun->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  void hold_swipe(float x, int n) {
    for (int i = 0; i < n; ++i) {
      input->set_axis("Mouse X", x);
      frames(1);
    }
  }

  Object* gun = nullptr;
  CameraLookSc* viewer = nullptr;
};

TEST_F(GunViewer, TurntableTurnsTenDegreesASecondAndWholeSwipesAddSpeed) {
  EXPECT_TRUE(viewer->rotate);
  frames(30);
  EXPECT_NEAR(yaw(), -5.0f, 0.05f);
  hold_swipe(0.9f, 30);  // below a whole unit: no change of direction, no extra
  EXPECT_NEAR(yaw(), -10.0f, 0.05f);
  EXPECT_EQ(viewer->horizontalValue, 0);
  hold_swipe(-2.5f, 30);  // -2: turns the other way, 10 + 20 degrees a second
  EXPECT_EQ(viewer->speed, -1.0f);
  // (10 + 20) degrees a second for half a second is 15, which takes the gun from -10 to 5.
  EXPECT_NEAR(yaw(), -10.0f + 15.0f, 0.05f);
  hold_swipe(0.0f, 30);  // the direction holds after the swipe
  EXPECT_NEAR(yaw(), 5.0f + 5.0f, 0.05f);
}

TEST_F(GunViewer, StationsDrawTheCameraInAndBackReturnsItToTheOverview) {
  viewer->ButtFun();
  EXPECT_FALSE(viewer->rotate);
  EXPECT_EQ(viewer->targetPos->transform().position(), viewer->backBut->transform().position());
  EXPECT_EQ(viewer->targetLook->transform().position(), viewer->backbuLook->transform().position());
  // Read after ButtFun and before any frame, so a turn during the approach would show up.
  const float turned = yaw();
  frames(60);
  EXPECT_EQ(yaw(), turned) << "the rifle stands still while the camera is at a part";
  const glm::vec3 station = viewer->backBut->transform().position();
  EXPECT_LT(glm::distance(viewer->transform().position(), station), 0.2f);
  const glm::vec3 facing = viewer->transform().forward();
  // Measured from where the camera is now, since it may still be short of the station. A dot
  // product of 0.95 allows about 18 degrees of error.
  const glm::vec3 wanted = glm::normalize(viewer->backbuLook->transform().position() - viewer->transform().position());
  EXPECT_GT(glm::dot(facing, wanted), 0.95f);

  viewer->scopeFun();  // another part, no Back in between
  frames(120);
  EXPECT_LT(glm::distance(viewer->transform().position(), viewer->scope->transform().position()), 0.05f);

  viewer->Back();
  EXPECT_TRUE(viewer->rotate);
  frames(1);
  EXPECT_LT(yaw(), turned) << "the turntable resumes at once";
  frames(125);
  // The overview is the place SetUp gave the camera, looking along +Z.
  EXPECT_LT(glm::distance(viewer->transform().position(), glm::vec3(0, 0, -2)), 1e-3f);
  EXPECT_GT(glm::dot(viewer->transform().forward(), glm::vec3(0, 0, 1)), 0.9999f);
}

TEST_F(MenuTest, FollowerKeepsItsOffsetInLocalOrWorldSpace) {
  Object& target = make("Target");
  target.transform().set_position({1, 2, 3});
  target.transform().set_local_euler({0, 90, 0});
  target.transform().set_local_scale(glm::vec3(2));
  auto& f = make("Follower").add<CameraFollowRotate>();
  f.offsetPosition = {0, 0, 1};

  f.Refresh();  // no target: stays put
  EXPECT_EQ(f.transform().position(), glm::vec3(0));

  f.target = target.ref();
  f.Refresh();
  // The offset (0, 0, 1) doubles to (0, 0, 2), the 90 degree yaw turns it to (2, 0, 0), and adding
  // (1, 2, 3) gives (3, 2, 3).
  EXPECT_NEAR(glm::distance(f.transform().position(), glm::vec3(3, 2, 3)), 0.0f, 1e-4f) << "turned and scaled";
  EXPECT_GT(glm::dot(f.transform().forward(), glm::vec3(-1, 0, 0)), 0.9999f) << "faces the target";

  f.offsetPositionSpace = OffsetSpace::World;
  f.lookAt = false;
  frames(1);  // it follows after the frame's updates
  // In world space the offset is added as it is: (1, 2, 3) + (0, 0, 1).
  EXPECT_NEAR(glm::distance(f.transform().position(), glm::vec3(1, 2, 4)), 0.0f, 1e-4f);
  // With lookAt off the follower takes the target's rotation. The absolute value is needed because
  // q and -q are the same rotation.
  EXPECT_GT(std::abs(glm::dot(f.transform().rotation(), target.transform().rotation())), 0.9999f);
}

TEST_F(MenuTest, TheViewerShowsTheRifleTheArmoryChoseEachTimeItOpens) {
  Object& host = make("ViewerCamera", nullptr, false);
  auto& chosen = host.add<ChosenRifleModel>();
  std::vector<Object*> models;
  for (int i = 0; i < 3; ++i) {
    models.push_back(&make("Rifle" + std::to_string(i)));
    chosen.models.push_back(models.back()->ref());
  }
  struct Case {
    int g_no;
    int shown;
  };
  // Going from 2 to 1 also checks that the earlier model is hidden again. Numbers outside the
  // list, 7 and -1, fall back to model 0.
  for (const Case& c : {Case{2, 2}, Case{1, 1}, Case{7, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.g_no);
    statics::Guns_Selection_MQ::g_no = c.g_no;
    host.set_shown(true);
    frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(models[size_t(i)]->shown_self(), i == c.shown) << i;
    // Hiding the host makes the next set_shown(true) a new opening, which is when the choice is
    // read again.
    host.set_shown(false);
    frames(1);
  }
}

}  // namespace
}  // namespace hs::test
