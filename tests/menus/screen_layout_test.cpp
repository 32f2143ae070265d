// Nothing a player reads or presses sits on anything else, on every window
// shape from 4:3 to 21:9 and at phone sizes held sideways: the shipped main
// menu's panels and the hunt screen, with the widgets that only show during
// play (hit message, health, each tutorial hint) counted as shown. Boxes come
// from the layout itself, as the painter and the pointer see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_boot.h"
#include "platform/core/engine.h"
#include "platform/ui/push_button.h"
#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "platform/ui/widget_tree.h"
#include "state/game_state.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

const glm::vec2 kWindows[] = {{900, 700},  {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080},
                              {3440, 1440}, {1200, 400}, {915, 412},  {844, 390},   {2400, 1080}};

// A thing on screen: a button, a slider or a text outside either. Its box is
// what must stay clear of every other thing of its layer.
bool is_item(const Object& o) {
  if (o.get<PushButton>() || o.get<ValueSlider>()) return true;
  const TextLabel* t = o.get<TextLabel>();
  return t && !t->text().empty();
}

struct Item {
  Object* object;
  ScreenBox box;
};

class ScreenLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    BootResult boot = boot_game({.seed = 1, .headless = true, .data_dir = data.root(), .content_dir = {}});
    ASSERT_EQ(boot.error, "");
    game = std::move(boot.game);
  }
  Engine& engine() { return *game.engine; }
  // A shown or hidden object by its path from a root.
  Object* at(const std::string& path) {
    const size_t slash = path.find('/');
    Object* root = engine().find(path.substr(0, slash));
    return root && slash != std::string::npos ? root->find_path(path.substr(slash + 1)) : root;
  }

  // The items under `root` that show when `root` does: hidden subtrees are
  // left out unless `extra` names them, and an item's own children belong to
  // it (a button's label).
  void collect(Object& o, glm::vec2 screen, const std::vector<std::string>& extra, std::vector<Item>& out) {
    for (const auto& child : o.children()) {
      Object* c = child.get();
      const bool wanted = c->shown_self() || std::find(extra.begin(), extra.end(), c->path()) != extra.end();
      if (!wanted) continue;
      if (is_item(*c)) {
        if (auto node = locate_widget(*c, screen)) out.push_back({c, node->box});
        continue;
      }
      collect(*c, screen, extra, out);
    }
  }

  std::vector<std::string> overlaps(const std::string& root, glm::vec2 screen,
                                    const std::vector<std::string>& extra = {}) {
    Object* r = at(root);
    if (!r) return {"no " + root};
    std::vector<Item> items;
    collect(*r, screen, extra, items);
    std::vector<std::string> out;
    if (items.empty()) out.push_back(root + " has nothing on it");
    for (size_t i = 0; i < items.size(); ++i) {
      const ScreenBox& b = items[i].box;
      if (b.min.x < -0.5f || b.min.y < -0.5f || b.max.x > screen.x + 0.5f || b.max.y > screen.y + 0.5f)
        out.push_back(items[i].object->path() + " leaves the window");
      for (size_t j = i + 1; j < items.size(); ++j) {
        const glm::vec2 s = b.intersect(items[j].box).size();
        if (s.x > 1.0f && s.y > 1.0f) out.push_back(items[i].object->path() + " covers " + items[j].object->path());
      }
    }
    return out;
  }

  ContentDir data;
  Game game;
};

std::string size_name(glm::vec2 s) { return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)); }

TEST_F(ScreenLayout, EveryMenuPanelIsClearOnEveryWindow) {
  ASSERT_EQ(engine().open_scene_now("MainMenu_MQ"), "");
  // Each panel with what shows over it: the main menu with the title, the
  // mode cards, each level list with its tabs, the armory, and the cards.
  const std::vector<std::pair<std::string, std::vector<std::string>>> layers = {
      {"Canvas/MainMenuPanel", {}},
      {"Canvas/LevelSelection/Modescrollview", {}},
      // Each panel of lists with its tabs, the DESERT tab's note and a list
      // with a level chosen.
      {"Canvas/LevelSelection/LevelLists",
       {"Canvas/LevelSelection/LevelLists/ForestList", "Canvas/LevelSelection/LevelLists/ForestList/Body/Start",
        "Canvas/LevelSelection/LevelLists/ForestList/Body/LockedNote"}},
      {"Canvas/LevelSelection/MissionLists",
       {"Canvas/LevelSelection/MissionLists/DesertList", "Canvas/LevelSelection/MissionLists/DesertList/Body/Start",
        "Canvas/LevelSelection/MissionLists/DesertList/Body/LockedNote"}},
      {"Canvas/Armory", {}},
      {"Canvas/Settings/Card", {}},
      {"Canvas/ExitPanel/Card", {}},
      {"Canvas/PrivacySubPanel/Card", {}},
      {"Canvas/Viewer", {}},
      {"Canvas/Loading", {}},
  };
  for (glm::vec2 screen : kWindows) {
    SCOPED_TRACE(size_name(screen));
    for (const auto& [root, extra] : layers) EXPECT_EQ(overlaps(root, screen, extra), std::vector<std::string>{});
  }
}

TEST_F(ScreenLayout, TheHuntScreenIsClearOnEveryWindow) {
  GlobalScripts::CurrLevelIndex = 13;  // the infrared button shows
  ASSERT_EQ(engine().open_scene_now("Game_Play_MQ"), "");
  // What shows during play besides the start: the hit message, the coins,
  // the health bar and the map.
  const std::vector<std::string> play = {"Canvas/HitText", "Canvas/ScoreText", "Canvas/KillScore",
                                         "Canvas/PlayerHealth"};
  for (glm::vec2 screen : kWindows) {
    SCOPED_TRACE(size_name(screen));
    // The hunt under the modals, the objective popup closed.
    at("Canvas/ObjectivePanel")->set_shown(false);
    EXPECT_EQ(overlaps("Canvas", screen, play), std::vector<std::string>{});
    // Each tutorial step over the hunt (hints 1 and 2 show together).
    for (const std::vector<std::string>& hints :
         std::vector<std::vector<std::string>>{{"Canvas/Tutorial/Hint0"}, {"Canvas/Tutorial/Hint1", "Canvas/Tutorial/Hint2"},
                                               {"Canvas/Tutorial/Hint3"}, {"Canvas/Tutorial/Hint4"}}) {
      std::vector<std::string> shown = play;
      shown.insert(shown.end(), hints.begin(), hints.end());
      EXPECT_EQ(overlaps("Canvas", screen, shown), std::vector<std::string>{}) << hints[0];
    }
    for (const char* card : {"Canvas/ObjectivePanel/Card", "Canvas/PausedPanel/Card", "Canvas/SuccessPanel/Card",
                             "Canvas/FailedPanel/Card", "Canvas/LoadingPanel"})
      EXPECT_EQ(overlaps(card, screen), std::vector<std::string>{});
  }
}

// The check bites: two buttons put on one spot are reported.
TEST_F(ScreenLayout, AButtonMovedOntoAnotherIsFound) {
  ASSERT_EQ(engine().open_scene_now("MainMenu_MQ"), "");
  Object* rate = at("Canvas/MainMenuPanel/Rate");
  Object* more = at("Canvas/MainMenuPanel/More");
  ASSERT_TRUE(rate && more);
  rate->get<WidgetRect>()->set_position(more->get<WidgetRect>()->position());
  EXPECT_NE(overlaps("Canvas/MainMenuPanel", {1280, 720}), std::vector<std::string>{});
}

}  // namespace
}  // namespace hs::test
