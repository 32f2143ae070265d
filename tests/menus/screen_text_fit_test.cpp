// Every text of the shipped main menu and hunt screen fits its box on a
// 1280x720 window, a 1920x1080 one, a phone's 2400x1080, a 4:3-ish 900x700,
// a letterbox 1200x400 and a phone's 915x412 held sideways, laid out with
// the real font as the painter lays it out: the texts the scenes hold, and
// the longest ones the menus write at run time (each level's objective, a
// large coin balance, the dearest price, a full loading bar). Hidden panels
// count too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_boot.h"
#include "menus/guns_selection.h"
#include "menus/level_selection.h"
#include "menus/main_menu_script.h"
#include "platform/core/engine.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_label.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/widget_assets.h"
#include "platform/ui/widget_tree.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

// Ink may stand a pixel past the pen's box at a glyph's edge.
constexpr float kSlack = 1.5f;

class ScreenTextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    BootResult boot = boot_game({.seed = 1, .headless = true, .data_dir = data.root(), .content_dir = {}, .verbose = false});
    ASSERT_EQ(boot.error, "");
    game = std::move(boot.game);
    ASSERT_EQ(engine().open_scene_now("MainMenu_MQ"), "");
    assets = std::make_unique<WidgetAssets>(engine());
  }
  Engine& engine() { return *game.engine; }

  // What sticks out of the label's box at this screen size, or "".
  std::string overflow(TextLabel& label, glm::vec2 screen) {
    auto node = locate_widget(label.object(), screen);
    if (!node) return "";
    int font_id = 0;
    const FontFace* face = assets->font(label.font(), &font_id);
    if (!face) return "no font " + label.font();
    const auto chars = parse_rich_text(label.text(), label.font_size(), label.color(), label.rich_text());
    const TextLayoutOptions options{label.align(), label.valign(), label.wrap(), label.line_spacing()};
    const ScreenBox& box = node->box;
    for (const PlacedGlyph& g : lay_out_text(chars, box, node->scale, options, *face, font_id, atlas)) {
      if (g.min.x >= box.min.x - kSlack && g.max.x <= box.max.x + kSlack && g.min.y >= box.min.y - kSlack &&
          g.max.y <= box.max.y + kSlack)
        continue;
      return label.object().path() + " \"" + label.text() + "\" leaves its " + std::to_string(int(box.size().x)) +
             "x" + std::to_string(int(box.size().y)) + " box";
    }
    return "";
  }

  std::vector<std::string> overflows(glm::vec2 screen) {
    std::vector<std::string> out;
    for (TextLabel* label : engine().find_all<TextLabel>(true))
      if (std::string e = overflow(*label, screen); !e.empty()) out.push_back(e);
    return out;
  }

  ContentDir data;
  Game game;
  std::unique_ptr<WidgetAssets> assets;
  GlyphAtlas atlas;
};

const glm::vec2 kScreens[] = {{1280.0f, 720.0f}, {1920.0f, 1080.0f}, {2400.0f, 1080.0f},
                              {900.0f, 700.0f},  {1200.0f, 400.0f},  {915.0f, 412.0f}};

TEST_F(ScreenTextFit, EveryTextFitsItsBoxOnEachScreen) {
  struct Scene {
    const char* name;
    size_t at_least;  // labels, hidden panels too
  };
  for (const Scene& scene : {Scene{"MainMenu_MQ", 50}, Scene{"Game_Play_MQ", 20}}) {
    SCOPED_TRACE(scene.name);
    ASSERT_EQ(engine().open_scene_now(scene.name), "");
    ASSERT_GT(engine().find_all<TextLabel>(true).size(), scene.at_least);
    for (glm::vec2 screen : kScreens) {
      SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
      EXPECT_EQ(overflows(screen), std::vector<std::string>{});
    }
  }
}

TEST_F(ScreenTextFit, TheLongestTextsTheMenusWriteFitToo) {
  std::vector<std::pair<TextLabel*, std::vector<std::string>>> written;
  for (LevelSelectionScreen* s : engine().find_all<LevelSelectionScreen>(true)) {
    std::vector<std::string> objectives;
    for (int level = 0; level < 15; ++level) objectives.emplace_back(level_objective(level));
    if (TextLabel* t = s->Obj_text.get()) written.push_back({t, objectives});
  }
  for (Guns_Selection_MQ* g : engine().find_all<Guns_Selection_MQ>(true)) {
    if (TextLabel* t = g->cash.get()) written.push_back({t, {"$ 9999999"}});
    if (TextLabel* t = g->CashRequired.get()) written.push_back({t, {"$50,000", "$15,000"}});
  }
  for (MainMenuScript_MQ* m : engine().find_all<MainMenuScript_MQ>(true))
    if (TextLabel* t = m->loadingText.get()) written.push_back({t, {"<size=35>100%</size>"}});
  ASSERT_GE(written.size(), 4u) << "objective lines, balance, price and loading label found";
  // The check itself bites, in a hidden panel too: a balance no box holds.
  TextLabel* cash = engine().find_all<Guns_Selection_MQ>(true).at(0)->cash.get();
  ASSERT_NE(cash, nullptr);
  cash->set_text("$ 99999999999999999999999999999999");
  for (glm::vec2 screen : kScreens) EXPECT_NE(overflow(*cash, screen), "") << int(screen.x);
  for (auto& [label, texts] : written)
    for (const std::string& text : texts) {
      label->set_text(text);
      for (glm::vec2 screen : kScreens) EXPECT_EQ(overflow(*label, screen), "") << int(screen.x);
    }
}

}  // namespace
}  // namespace hs::test
