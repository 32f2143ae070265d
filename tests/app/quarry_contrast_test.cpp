// The quarry must read against the ground to the naked eye: a stag far out
// on the field, unscoped, in the real hunt scene of each land, drawn by the
// GL renderer in a window of the game's size, differs from the ground behind
// it by at least a set contrast. The stag's pixels are found by drawing it
// once in plain magenta; the ground behind it by drawing the frame without
// it. HS_QUARRY_SHOTS=DIR keeps each picture (at 50, 80 and 100 m);
// HS_QUARRY_WINDOW=WxH draws them in a window of that size (a phone's).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "app/automation_runner.h"
#include "app/game_boot.h"
#include "app/script.h"
#include "app/widget_probe.h"
#include "kits/animal_ai/animal_ai.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/renderer.h"
#include "platform/render/testing/render_test_display.h"
#include "platform/render/view_camera.h"

namespace hs {
namespace {

constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;
// Mean colour distance (RGB, 0..1 a channel) between the stag's pixels and
// the ground's behind them.
constexpr float kMinContrast = 0.2f;

struct Land {
  const char* name;
  const char* flag;
};

std::ostream& operator<<(std::ostream& o, const Land& l) { return o << l.name; }

class quarry_contrast : public ::testing::TestWithParam<Land> {};

float distance_of(const glm::u8vec4& a, const glm::u8vec4& b) {
  const glm::vec3 d = (glm::vec3(a) - glm::vec3(b)) / 255.0f;
  return glm::length(d);
}

TEST_P(quarry_contrast, AStagFarOutUnscopedStandsOutFromTheGroundBehindIt) {
  const Land land = GetParam();
  int kWidth = kDefaultWidth, kHeight = kDefaultHeight;
  if (const char* size = std::getenv("HS_QUARRY_WINDOW")) std::sscanf(size, "%dx%d", &kWidth, &kHeight);
  const auto data = std::filesystem::temp_directory_path() /
                    ("hs-quarry-" + std::string(land.name) + "-" + std::to_string(::getpid()));
  BootSettings settings;
  settings.data_dir = data;
  settings.content_dir = std::filesystem::path(HS_SOURCE_DIR) / "content";
  BootResult boot = boot_game(settings);
  ASSERT_TRUE(boot.error.empty()) << boot.error;
  Engine& engine = *boot.game.engine;
  engine.events().set_echo(false);
  {
    RenderHarness gl(engine);
    if (std::string why = gl.open(kWidth, kHeight); !why.empty()) {
      if (gl.display_missing()) GTEST_SKIP() << why;
      FAIL() << why;
    }
    std::string flags;
    for (const char* f : {"Forest", "Snow", "Desert"})
      flags += std::string(flags.empty() ? "" : ", ") + "\"Game_Controller_MQ." + f + "\": " +
               (std::string_view(f) == land.flag ? "true" : "false");
    const std::string text = R"({"steps": [
      {"set_store": {"GDPRConsentAd": 1, "Tutorial": 1}},
      {"until_scene": "MainMenu_MQ", "timeout": 30},
      {"set_state": {"GlobalScripts.CurrLevelIndex": 0, )" + flags + R"(}},
      {"load_scene": "Game_Play_MQ"},
      {"until_active": "text:OK", "timeout": 30},
      {"click": "text:OK"},
      {"seconds": 1}]})";
    ScriptResult script = parse_script(text);
    ASSERT_TRUE(script.error.empty()) << script.error;
    std::ostringstream out;
    ScreenWidgetProbe widgets(engine);
    AutomationRunner runner(engine, *boot.game.input, 1.0 / 60.0, out, {&widgets, nullptr, nullptr});
    RunOutcome o = runner.run(script.script);
    ASSERT_EQ(o.exit_code, 0) << o.message;

    // Set-up, not play: the weather (whose streaks would cross the stag's
    // pixels at random) is off and the stag stands where it is put.
    if (Object* weather = engine.find("Environment/Weather")) weather->set_shown(false);
    Object* stag = engine.find("Stag");
    ASSERT_NE(stag, nullptr);
    NavAgent* agent = stag->get<NavAgent>();
    ASSERT_NE(agent, nullptr);
    if (AnimalAI* ai = stag->get<AnimalAI>()) ai->set_enabled(false);
    Object* eye = engine.find_with_tag("MainCamera");
    ASSERT_NE(eye, nullptr);
    ViewCamera* cam = eye->get<ViewCamera>();
    ASSERT_NE(cam, nullptr);
    std::vector<MeshVisual*> coat;
    for (MeshVisual* v : engine.find_all<MeshVisual>())
      if (v->shape() == MeshShape::Model && v->mesh() && v->mesh()->skinned && v->object().is_below(*stag))
        coat.push_back(v);
    ASSERT_FALSE(coat.empty()) << "the stag has no skinned model";
    auto magenta = std::make_shared<Material>();
    magenta->color = {1, 0, 1, 1};
    magenta->unlit = true;

    for (float metres : {50.0f, 80.0f, 100.0f}) {
      SCOPED_TRACE(std::to_string(int(metres)) + " m");
      // Ahead of the hunter and a little right of the aim mark, side-on.
      glm::vec3 ahead = cam->forward();
      ahead.y = 0.0f;
      ahead = glm::normalize(ahead);
      const glm::vec3 right(ahead.z, 0.0f, -ahead.x);
      const glm::vec3 at = cam->position() + ahead * metres + right * (metres * 0.08f);
      agent->warp({at.x, 0.0f, at.z});
      agent->stop();
      const glm::vec3 side{0.0f, glm::degrees(std::atan2(right.x, right.z)), 0.0f};
      stag->transform().set_euler(side);
      gl.run(20);
      const Pixels seen = gl.run(1);
      const auto material = coat[0]->material();
      for (MeshVisual* v : coat) v->set_material(magenta);
      const Pixels mask = gl.draw();
      for (MeshVisual* v : coat) {
        v->set_material(material);
        v->set_shown(false);
      }
      const Pixels behind = gl.draw();
      for (MeshVisual* v : coat) v->set_shown(true);
      ASSERT_FALSE(seen.empty());
      double sum = 0.0;
      int pixels = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const glm::u8vec4 m = mask.at(x, y);
          if (int(m.r) - int(m.g) < 25 || int(m.b) - int(m.g) < 25) continue;
          sum += distance_of(seen.at(x, y), behind.at(x, y));
          ++pixels;
        }
      const float contrast = pixels ? float(sum / pixels) : 0.0f;
      std::printf("quarry_contrast %s %d m: %d pixels, contrast %.3f\n", land.name, int(metres), pixels, contrast);
      if (const char* dir = std::getenv("HS_QUARRY_SHOTS")) {
        const std::string base = std::string(dir) + "/" + land.name + "_" + std::to_string(kWidth) + "_" +
                                 std::to_string(int(metres)) + "m";
        seen.save_png(base + ".png");
      }
      const float area = float(kHeight * kHeight) / float(kDefaultHeight * kDefaultHeight);
      EXPECT_GT(pixels, int(2500.0f / metres * area)) << "the stag is on screen";
      if (metres == 80.0f) {
        EXPECT_GE(contrast, kMinContrast);
      }
    }
  }
  boot.game = Game{};
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

INSTANTIATE_TEST_SUITE_P(lands, quarry_contrast,
                         ::testing::Values(Land{"forest", "Forest"}, Land{"snow", "Snow"}, Land{"desert", "Desert"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hs
