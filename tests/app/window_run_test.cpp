// The game in a real window on a virtual display: a screenshot run draws
// the frames from launch and writes the last one; with no display at all
// the game says how to run headless and exits 1 without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <glm/glm.hpp>

#include "platform/render/frame_draw_data.h"
#include "platform/render/image_file.h"
#include "platform/render/testing/render_test_display.h"
#include "app/window_settings.h"
#include "platform/render/window.h"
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

// Skips when neither Xvfb nor a display is there; fails when Xvfb is there
// and will not start.
#define NEED_DISPLAY()                                                          \
  do {                                                                          \
    bool xvfb_missing = false;                                                  \
    if (std::string why = ensure_virtual_display(&xvfb_missing); !why.empty()) { \
      if (xvfb_missing) GTEST_SKIP() << why;                                    \
      FAIL() << why;                                                            \
    }                                                                           \
  } while (0)

// The same steps as headless, in the window on real time: the click goes
// through the window's own pointer path, the screenshot is the frame drawn,
// and every frame drawn leaves one line in the frame log.
TEST(app_window, AScriptPlaysInTheWindowWithAFrameLog) {
  NEED_DISPLAY();
  TempDir data;
  const auto shot = data.path() / "go.png", log = data.path() / "frames.jsonl";
  const std::string script = std::string(R"({"steps": [{"frames": 2}, {"click": "text:GO"},
      {"dump": "d", "watch": ["Canvas/Status"]}, {"screenshot": ")") + shot.string() + R"("}]})";
  // No sound driver is named: without a sound card the libraries stay quiet.
  GameRun r = run_game({"--script", "-", "--data-dir", data.path().string(), "--frame-log", log.string()}, script,
                       {"HUNTSCOPE_CONTENT=" + kWidgetContent});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("AL lib"), std::string::npos) << r.err;
  auto d = r.dumps();
  ASSERT_EQ(d.size(), 1u) << r.out;
  EXPECT_EQ(d[0]["watch"]["Canvas/Status"]["text"], "clicked");
  EXPECT_EQ(d[0]["frame"], 4);
  ScreenImage png;
  ASSERT_EQ(read_image(shot, png), "");
  EXPECT_EQ(glm::ivec2(png.width, png.height), FrameDrawData::kDefaultScreenSize) << "script runs keep the default size";

  std::ifstream in(log);
  std::vector<nlohmann::ordered_json> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::ordered_json::parse(l));
  ASSERT_EQ(lines.size(), 4u) << "one line per frame drawn";
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    std::vector<std::string> keys;
    for (auto& [k, _] : l.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "scene", "dt_ms", "update_ms", "render_ms", "loading", "load_ms",
                                              "since_launch_ms", "cpu_ms", "swap_ms", "draws", "triangles",
                                              "particles", "shadow_draws", "shadow_triangles"}));
    EXPECT_EQ(l["frame"], i + 1);
    EXPECT_EQ(l["scene"], "Buttons");
    EXPECT_GE(l["dt_ms"].get<double>(), 0.0);
    EXPECT_GE(l["update_ms"].get<double>(), 0.0);
    EXPECT_GT(l["render_ms"].get<double>(), 0.0);
    EXPECT_EQ(l["loading"], false);
    // The boot's scene load lands on the first line; the other frames load nothing.
    if (i == 0)
      EXPECT_GT(l["load_ms"].get<double>(), 0.0);
    else
      EXPECT_EQ(l["load_ms"].get<double>(), 0.0);
    // Shown from launch, in order: the first frame after the whole boot.
    const double shown = l["since_launch_ms"].get<double>();
    EXPECT_GT(shown, i == 0 ? l["load_ms"].get<double>() : lines[i - 1]["since_launch_ms"].get<double>());
    EXPECT_LT(shown, 60'000.0);
    EXPECT_GT(l["cpu_ms"].get<double>(), 0.0) << "drawing a frame takes some CPU";
    EXPECT_GE(l["swap_ms"].get<double>(), 0.0);
    EXPECT_LE(l["swap_ms"].get<double>(), l["render_ms"].get<double>()) << "the swap is part of the drawing";
    // The buttons; a later frame over the same still picture draws nothing.
    if (i == 0) {
      EXPECT_GT(l["draws"].get<int>(), 0) << "the buttons";
    }
    EXPECT_EQ(l["triangles"], 0) << "a scene of widgets only";
    EXPECT_EQ(l["particles"], 0);
    EXPECT_EQ(l["shadow_draws"], 0) << "nothing casts a shadow";
  }
  EXPECT_FALSE(std::filesystem::exists(data.path() / kWindowSettingsFileName)) << "a script run keeps no window settings";

  // A step that cannot be carried out ends the windowed run as it would a
  // headless one; a frame log that cannot be written stops it before.
  GameRun bad = run_game({"--script", "-", "--data-dir", data.path().string()},
                         R"({"steps": [{"frames": 1}, {"click": "text:HIDDEN"}]})",
                         {"HUNTSCOPE_CONTENT=" + kWidgetContent, "ALSOFT_DRIVERS=null"});
  EXPECT_EQ(bad.exit_code, 3);
  EXPECT_NE(bad.err.find("step 1 (click)"), std::string::npos) << bad.err;
  GameRun no_log = run_game({"--script", "-", "--data-dir", data.path().string(), "--frame-log",
                             (data.path() / "none" / "f.jsonl").string()},
                            R"({"steps": [{"frames": 1}]})", {"HUNTSCOPE_CONTENT=" + kWidgetContent, "ALSOFT_DRIVERS=null"});
  EXPECT_EQ(no_log.exit_code, 1);
  EXPECT_NE(no_log.err.find("cannot write the frame log"), std::string::npos) << no_log.err;
}

// A window asked for larger than the screen shrinks to fit it, shape kept;
// a remembered place and full-screen state come back as they were kept.
TEST(app_window, TheWindowFitsTheScreenAndComesBackWhereItWasLeft) {
  NEED_DISPLAY();
  Window w;
  WindowOptions fit;
  fit.hidden = true;
  fit.vsync = false;
  fit.fit_to_screen = true;
  ASSERT_EQ(w.open("huntscope", 4000, 2250, fit), "");
  const glm::ivec2 size = w.placement().size;
  EXPECT_LE(size.x, 1280);
  EXPECT_LE(size.y, 1024);
  EXPECT_NEAR(static_cast<double>(size.x) / size.y, 16.0 / 9.0, 0.01);
  EXPECT_EQ(w.title(), "huntscope");
  w.close();

  TempDir data;
  const auto file = data.path() / kWindowSettingsFileName;
  EXPECT_FALSE(read_window_settings(file)) << "no file, no settings";
  ASSERT_EQ(write_window_settings(file, {{120, 80}, {800, 450}, true}), "");
  auto kept = read_window_settings(file);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->position, glm::ivec2(120, 80));
  EXPECT_EQ(kept->size, glm::ivec2(800, 450));
  EXPECT_TRUE(kept->fullscreen);
  for (const char* damaged : {"{\"x\": 1", R"({"x": 0, "y": 0, "width": 0, "height": 5, "fullscreen": false})",
                              R"({"x": 0, "y": 0, "width": 99999, "height": 5, "fullscreen": false})",
                              R"({"x": 0, "y": 0, "width": 800, "height": 450})"}) {
    std::ofstream(file, std::ios::trunc) << damaged;
    EXPECT_FALSE(read_window_settings(file)) << damaged;
  }

  WindowOptions placed = fit;
  placed.position = glm::ivec2(120, 80);
  ASSERT_EQ(w.open("huntscope", 800, 450, placed), "");
  EXPECT_EQ(w.placement().size, glm::ivec2(800, 450));
  w.set_fullscreen(true);
  EXPECT_TRUE(w.fullscreen());
  EXPECT_EQ(w.size(), glm::ivec2(1280, 1024)) << "full screen covers the screen even without a window manager";
  EXPECT_EQ(w.placement().size, glm::ivec2(800, 450)) << "the windowed size is kept while full screen";
  w.set_fullscreen(false);
  EXPECT_EQ(w.size(), glm::ivec2(800, 450));
}

TEST(app_window, WithoutADisplayTheGameSaysHowToRunHeadless) {
  TempDir data;
  GameRun r = run_game({"--data-dir", data.path().string()}, {},
                       {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ALSOFT_DRIVERS=null"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line, nothing else:\n" << r.err;

  // A display named but not there is no unset display.
  GameRun gone = run_game({"--data-dir", data.path().string()}, {},
                          {"DISPLAY=:4242", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR=", "ALSOFT_DRIVERS=null"});
  EXPECT_EQ(gone.exit_code, 1);
  EXPECT_NE(gone.err.find("no display server answers at DISPLAY=:4242"), std::string::npos) << gone.err;
  EXPECT_EQ(gone.err.find("unset"), std::string::npos) << gone.err;
  // No display library's complaint beside it (a Wayland probe's about XDG_RUNTIME_DIR).
  EXPECT_EQ(std::count(gone.err.begin(), gone.err.end(), '\n'), 1) << "one line, nothing else:\n" << gone.err;
}

}  // namespace
}  // namespace hs::test
