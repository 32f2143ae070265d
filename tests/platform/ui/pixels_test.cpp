// Widgets as the player sees them: drawn by the GL renderer on a virtual
// display and read back.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/testing/render_test_display.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_classes.h"
#include "platform/ui/widget_image.h"
#include "platform/ui/widget_query.h"
#include "platform/ui/widget_rect.h"

namespace hs::test {
namespace {

// Used for both the window and the draw data's screen size, so widget coordinates can be compared
// directly with the pixels read back.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

class ui_pixels : public ::testing::Test {
 protected:
  ui_pixels() : engine(EngineConfig{std::filesystem::path(HS_SOURCE_DIR) / "content", 1}), gl(engine) {
    engine.events().set_echo(false);
    engine.open_empty_scene("Pixels");
  }

  void SetUp() override {
    // A machine without a display skips the test; any other failure to open fails it. Either way
    // SetUp returns early with canvas still null, and GoogleTest then does not run the test body.
    if (std::string why = gl.open(kWidth, kHeight); !why.empty()) {
      if (gl.display_missing()) GTEST_SKIP() << why;
      FAIL() << why;
    }
    engine.service<FrameDrawData>()->set_screen_size({kWidth, kHeight});
    add_ui_services(engine);
    canvas = &engine.create_object("Canvas");
    canvas->add<ScreenRoot>();
  }

  // Both anchors sit at the canvas's top-left corner, so "at" is measured from there and the size
  // does not depend on the screen.
  Object& widget(const std::string& name, glm::vec2 at, glm::vec2 size) {
    Object& o = engine.create_object(name, canvas);
    o.add<WidgetRect>().place(glm::vec2(0.0f), glm::vec2(0.0f), at, size);
    return o;
  }

  Engine engine;
  // Built from the engine, so it must stay declared after it: members are constructed in this
  // order and destroyed in reverse.
  RenderHarness gl;
  Object* canvas = nullptr;
};

float red_mean(const Pixels& p, int x, int y, int w, int h) { return p.mean(x, y, w, h).r; }

TEST_F(ui_pixels, AFillImageAtOneHalfShowsItsLeftHalf) {
  auto& bar = widget("Bar", {0, 0}, {kWidth, kHeight}).add<WidgetImage>();
  bar.set_color({1, 0, 0, 1});
  bar.set_fill_method(FillMethod::Horizontal);
  bar.set_fill_amount(0.0f);
  // With nothing filled, this shot records the background that the unfilled half is later compared
  // with.
  const Pixels empty = gl.run(2);
  bar.set_fill_amount(0.5f);
  const Pixels half = gl.run(2);
  ASSERT_FALSE(half.empty());
  const float background = red_mean(empty, 0, 0, kWidth, kHeight);
  // Away from the edge of the fill: the left half is red, the right half
  // is what was there before.
  EXPECT_GT(red_mean(half, 4, 4, kWidth / 2 - 8, kHeight - 8), 240.0f);
  // Samples columns 84 to 155, four pixels clear of the fill's edge at 80 and of the right border.
  EXPECT_NEAR(red_mean(half, kWidth / 2 + 4, 4, kWidth / 2 - 8, kHeight - 8), background, 2.0f);
  // Without a dark background the two halves could look alike and the checks above would prove
  // little.
  EXPECT_LT(background, 100.0f);
  if (::testing::Test::HasFailure()) half.save_png("ui_pixels_fill.png");
}

TEST_F(ui_pixels, TextInkStaysInsideItsRectangle) {
  Object& o = widget("Label", {30, 30}, {100, 60});
  auto& t = o.add<TextLabel>();
  t.set_text("HI 8");
  t.set_font_size(40);
  t.set_color({0, 1, 0, 1});
  t.set_align(TextAlign::Center);
  t.set_valign(TextVAlign::Middle);
  const Pixels shot = gl.run(2);
  ASSERT_FALSE(shot.empty());
  const ScreenBox box = widget_screen_rect(o);
  int inside = 0, outside = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const glm::u8vec4 c = shot.at(x, y);
      // Green must reach 64 and lead red by at least 32, which drops grey and white pixels but
      // keeps softened glyph edges. The sum is done in int, so a red above 223 does not wrap
      // round.
      if (c.g < 64 || c.g < c.r + 32) continue;  // not the text's green
      const bool in = x >= box.min.x && x < box.max.x && y >= box.min.y && y < box.max.y;
      (in ? inside : outside)++;
    }
  // Guards the next check: a shot with no text at all would also have no ink outside.
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  if (::testing::Test::HasFailure()) shot.save_png("ui_pixels_text.png");
}

// The scope's mask goes to the GL as rectangles and rim pieces: together
// they must cover everything outside the circle, leave its inside clear,
// and tell the renderer that only the circle's square of the 3D shows.
TEST_F(ui_pixels, AScopeMaskCoversAllOutsideItsCircleAndNothingInside) {
  auto& mask = widget("Mask", {0, 0}, {kWidth, kHeight}).add<WidgetImage>();
  mask.set_shape(ImageShape::ScopeMask);
  mask.set_color({1, 0, 0, 1});
  const Pixels shot = gl.run(2);
  ASSERT_FALSE(shot.empty());
  const glm::vec2 c(kWidth / 2.0f, kHeight / 2.0f);
  const float r = kHeight / 2.0f;
  int wrong_outside = 0, wrong_inside = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const float d = glm::length(glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - c);
      const glm::u8vec4 px = shot.at(x, y);
      if (d > r + 1.0f && (px.r < 250 || px.g > 5)) ++wrong_outside;
      // Clear well inside the rim (2 % of the radius, at least 2 pixels).
      if (d < r - 4.0f && px.r > 5) ++wrong_inside;
    }
  EXPECT_EQ(wrong_outside, 0);
  EXPECT_EQ(wrong_inside, 0);
  // Darker towards the rim: a soft edge, not a hard one.
  const int rim = shot.at(int(c.x + r - 1.5f), int(c.y)).r;
  EXPECT_GT(rim, 10);
  EXPECT_LT(rim, 245);
  const glm::vec4 window = engine.service<FrameDrawData>()->scene_window();
  EXPECT_EQ(window, glm::vec4(c.x - r, 0.0f, c.x + r, float(kHeight)));
  // A mask one can see through leaves the whole 3D to see.
  mask.set_color({1, 0, 0, 0.5f});
  gl.run(1);
  EXPECT_EQ(engine.service<FrameDrawData>()->scene_window(), glm::vec4(0.0f));
  if (::testing::Test::HasFailure()) shot.save_png("ui_pixels_scope_mask.png");
}

TEST_F(ui_pixels, ACrosshairDrawsItsFourBarsAndLeavesItsGap) {
  auto& cross = widget("Cross", {20, 0}, {kHeight, kHeight}).add<WidgetImage>();
  cross.set_shape(ImageShape::Crosshair);
  cross.set_shape_param(4);
  cross.set_color({0, 1, 0, 1});
  const Pixels shot = gl.run(2);
  ASSERT_FALSE(shot.empty());
  const int cx = 20 + kHeight / 2, cy = kHeight / 2;
  // On each bar, in the gap (three line widths) and off the lines.
  for (auto [x, y] : {std::pair{cx - 40, cy}, {cx + 40, cy}, {cx, cy - 40}, {cx, cy + 40}})
    EXPECT_GT(shot.at(x, y).g, 250) << x << ", " << y;
  for (auto [x, y] : {std::pair{cx, cy}, {cx + 8, cy}, {cx - 30, cy - 30}, {cx + 30, cy + 20}})
    EXPECT_LT(shot.at(x, y).g, 5) << x << ", " << y;
  if (::testing::Test::HasFailure()) shot.save_png("ui_pixels_crosshair.png");
}

}  // namespace
}  // namespace hs::test
