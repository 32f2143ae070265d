// The image-effects switches: the colour filter fades in and goes off with
// its switch; the focus blur follows its subject's distance.
#include <gtest/gtest.h>

#include "kits/image_effects/camera_color_filter.h"
#include "kits/image_effects/camera_focus_blur.h"
#include "platform/core/engine.h"
#include "platform/render/color_filter.h"
#include "platform/render/focus_blur.h"

namespace hs::test {
namespace {

constexpr double kEffectsDt = 0.05;

class ImageEffectsTest : public ::testing::Test {
 protected:
  ImageEffectsTest() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Effects");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kEffectsDt);
  }
  Engine engine;
};

TEST_F(ImageEffectsTest, ColorFilterFadesInOnRealTimeAndGoesOffWithItsSwitch) {
  Object& cam = engine.create_object("FPSCamera");
  auto& sw = cam.add<CameraColorFilter>();
  // No frame has run yet, so the filter must be there as soon as the switch is added.
  ColorFilter* f = cam.get<ColorFilter>();
  ASSERT_NE(f, nullptr) << "added when the camera had none";
  EXPECT_TRUE(f->enabled());
  // At this scale two frames are only 0.001 s of game time, a strength of 0.004 over a 0.25 s
  // fade. Reaching 0.4 proves that the fade ignores the time scale.
  engine.clock().set_time_scale(0.01);
  frames(2);
  EXPECT_NEAR(f->strength(), 0.4f, 1e-4f) << "0.1 s of 0.25 s, in real time";
  frames(10);
  // By now 0.6 s have passed, well beyond the fade, so the strength has to stop at 1.
  EXPECT_FLOAT_EQ(f->strength(), 1.0f);
  sw.set_enabled(false);
  EXPECT_FALSE(f->enabled());
  sw.set_enabled(true);
  EXPECT_TRUE(f->enabled());
  EXPECT_EQ(cam.get_all<ColorFilter>().size(), 1u) << "the same filter again";
}

TEST_F(ImageEffectsTest, FocusBlurKeepsTheParentOrTheSubjectInFocus) {
  Object& bullet = engine.create_object("Bullet");
  bullet.transform().set_position({0.0f, 0.0f, 10.0f});
  Object& cam = engine.create_object("FollowCam", &bullet);
  cam.transform().set_position({0.0f, 0.0f, 6.0f});
  auto& sw = cam.add<CameraFocusBlur>();
  FocusBlur* b = cam.get<FocusBlur>();
  ASSERT_NE(b, nullptr);
  // Right without a frame: from z = 6 to the parent at z = 10.
  EXPECT_FLOAT_EQ(b->focus_distance(), 4.0f);
  bullet.transform().set_position({0.0f, 0.0f, 30.0f});
  // Set after the bullet, because moving the parent carries the camera along. The offset of 3 up
  // and 4 back gives a distance of 5.
  cam.transform().set_position({0.0f, 3.0f, 26.0f});
  frames(1);
  EXPECT_FLOAT_EQ(b->focus_distance(), 5.0f);
  Object& deer = engine.create_object("Deer");
  deer.transform().set_position({0.0f, 3.0f, 126.0f});
  sw.set_subject(&deer);
  frames(1);
  // The parent is still 5 away, so 100 shows that a subject takes its place.
  EXPECT_FLOAT_EQ(b->focus_distance(), 100.0f);
  sw.set_enabled(false);
  EXPECT_FALSE(b->enabled());
}

}  // namespace
}  // namespace hs::test
