// The game in a real window on a virtual display: a screenshot run draws
// the frames from launch and writes the last one; with no display at all
// the game says how to run headless and exits 1 without a crash.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/render/frame_draw_data.h"
#include "platform/render/image_file.h"
#include "platform/render/testing/render_test_display.h"
#include "tests/app/game_process.h"

namespace hs::test {
namespace {

const std::string kWidgetContent = std::string(HS_SOURCE_DIR) + "/tests/app/fixtures/widget_content";

TEST(app_window, ScreenshotRunWritesTheLastFrameDrawn) {
  bool xvfb_missing = false;
  if (std::string why = ensure_virtual_display(&xvfb_missing); !why.empty()) {
    if (xvfb_missing) GTEST_SKIP() << why;
    FAIL() << why;
  }
  TempDir data;
  const auto shot = data.path() / "shot.png";
  GameRun r = run_game({"--data-dir", data.path().string(), "--screenshot", shot.string(), "--frames", "3"}, {},
                       {"HUNTSCOPE_CONTENT=" + kWidgetContent, "ALSOFT_DRIVERS=null"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  ScreenImage png;
  ASSERT_EQ(read_image(shot, png), "");
  EXPECT_EQ(glm::ivec2(png.width, png.height), FrameDrawData::kDefaultScreenSize);
  // The GO button is a white image at (100, 100) to (300, 180) on a screen
  // no camera clears: the button's middle is white, the corner is not.
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * png.width + x) * png.channels;
    return glm::ivec3(png.pixels[i], png.pixels[i + 1], png.pixels[i + 2]);
  };
  EXPECT_EQ(at(150, 110), glm::ivec3(255, 255, 255));
  EXPECT_NE(at(1200, 700), glm::ivec3(255, 255, 255));

  GameRun bad = run_game({"--data-dir", data.path().string(), "--screenshot", (shot / "x.png").string()},
                         {}, {"HUNTSCOPE_CONTENT=" + kWidgetContent, "ALSOFT_DRIVERS=null"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("cannot write the screenshot"), std::string::npos) << bad.err;
}

TEST(app_window, WithoutADisplayTheGameSaysHowToRunHeadless) {
  TempDir data;
  GameRun r = run_game({"--data-dir", data.path().string()}, {},
                       {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ALSOFT_DRIVERS=null"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line, nothing else:\n" << r.err;
}

}  // namespace
}  // namespace hs::test
