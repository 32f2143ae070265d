/*
 * Builds level selection screens from plain objects, shows them and checks what they do to their
 * buttons, marks, labels and stored progress. A test usually writes the unlock key, calls build()
 * and then open(), which triggers the screen's refresh, and afterwards calls handlers directly as
 * a button would. Results are read from the objects, from the store and from static state such as
 * the environment flags and the current level index. Those statics belong to no screen, so a test
 * sets the ones it depends on before checking them.
 */
#include <functional>

#include "menus/level_selection.h"
#include "menus/main_menu_script.h"
#include "state/progress_keys.h"
#include "tests/menus/menu_fixture.h"

namespace hs::test {
namespace {

using Env = statics::Game_Controller_MQ;

// root and screen point at the screen built last. build() must run before open() or any check, and
// after a destroy both are stale until the next build().
class Levels : public MenuTest {
 public:
  // A screen of class T with `count` level buttons (children 0 to 2, the
  // open mark hidden), a mark per level, a start button, an objective and
  // a note for locked levels. Switched on by open().
  template <class T>
  T& build(int count) {
    root = &make("Screen", nullptr, false);
    T& s = root->add<T>();
    for (int k = 0; k < count; ++k) {
      Object& b = make("Level" + std::to_string(k), root);
      // The button starts disabled with both marks hidden, a state open_level() rejects, so a
      // refresh that skips a button is noticed.
      b.add<PushButton>().set_interactable(false);
      make("Frame", &b);
      make("Locked", &b, false);
      make("Open", &b, false);
      s.Levels.push_back(b.ref());
      s.LevelSelectors.push_back(make("Mark" + std::to_string(k), root, false).ref());
    }
    Object& start = make("Start", root, false);
    s.Start_button = Ref<PushButton>(&start.add<PushButton>());
    s.Obj_text = Ref<TextLabel>(&label("Objective", root));
    s.LockedNote = Ref<TextLabel>(&label("Note", root));
    s.BackMain = make("Back", root, false).ref();
    s.GunSelectionPanel = make("Armory", root, false).ref();
    s.GunsModels = make("Models", root, false).ref();
    screen = &s;
    return s;
  }
  void open() { root->set_shown(true); }
  bool open_level(int k) {
    Object& b = *screen->Levels[static_cast<size_t>(k)];
    // The indexes follow the order in which build() adds the children: 0 is Frame, 1 is Locked, 2
    // is Open. Reordering them there breaks this check.
    const bool lock = b.child(1)->shown_self(), mark = b.child(2)->shown_self();
    EXPECT_NE(lock, mark) << "level " << k << " shows exactly one of locked and open";
    EXPECT_EQ(b.get<PushButton>()->interactable(), mark) << "level " << k;
    return mark;
  }
  bool start_shown() { return screen->Start_button->object().shown_self(); }

  Object* root = nullptr;
  LevelSelectionScreen* screen = nullptr;
};

TEST_F(Levels, RefreshClampsTheKeyOpensTheLevelsAndSetsTheForestFlag) {
  struct Case {
    // build() is a template, so each screen type needs its own small factory; the base reference
    // lets one loop run all three.
    std::function<LevelSelectionScreen&(Levels&)> make;
    std::string_view key;
  };
  const Case screens[] = {
      {[](Levels& t) -> LevelSelectionScreen& { return t.build<LevelSelection_MQ>(5); }, keys::kUnlocked},
      {[](Levels& t) -> LevelSelectionScreen& { return t.build<LevelSelection1_MQ>(5); }, keys::kUnlocked1},
      {[](Levels& t) -> LevelSelectionScreen& { return t.build<LevelSelection2_MQ>(5); }, keys::kUnlocked2},
  };
  for (const Case& c : screens) {
    SCOPED_TRACE(c.key);
    // Past the thirty levels of an environment: all open, written back as 29.
    store->write_int(c.key, 40);
    // The flag is static and keeps its value between screens, so it is cleared to prove that
    // opening this one sets it.
    Env::Forest = false;
    c.make(*this);
    open();
    EXPECT_TRUE(Env::Forest);
    EXPECT_EQ(store->read_int(c.key), 29);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(open_level(k));
    EXPECT_TRUE(screen->BackMain->shown_self());
    engine->destroy(*root);
    frames(1);

    // Nothing stored: only level 0.
    store->write_int(c.key, 0);
    c.make(*this);
    open();
    EXPECT_TRUE(open_level(0));
    for (int k = 1; k < 5; ++k) EXPECT_FALSE(open_level(k));
    engine->destroy(*root);
    frames(1);
  }
}

// The standard levels and the missions of one environment share one key: a
// screen of fifteen buttons keeps what a win on a mission stored, and the
// missions screen opens its buttons from the same value.
TEST_F(Levels, AScreenOfFifteenNeverLowersTheKeyAndMissionsOpenFromIt) {
  // The values straddle the border between the lists. With 21 all fifteen standard levels and
  // missions 15 to 21 are open, with 14 every standard level and no mission, with 15 just the
  // first mission as well, and with 0 only level 0.
  for (const int stored : {21, 14, 15, 0}) {
    SCOPED_TRACE(stored);
    store->write_int(keys::kUnlocked, stored);
    build<LevelSelection_MQ>(15);
    open();
    EXPECT_EQ(store->read_int(keys::kUnlocked), stored) << "the standard list lowered the key";
    for (int k = 0; k < 15; ++k) EXPECT_EQ(open_level(k), k <= stored) << k;
    engine->destroy(*root);
    frames(1);

    build<LevelSelection_MQ>(15);
    // Must be set before open(), since the refresh uses it to match buttons to levels: button k
    // stands for level 15 + k.
    screen->FirstLevel = 15;
    open();
    EXPECT_EQ(store->read_int(keys::kUnlocked), stored) << "the missions list lowered the key";
    for (int k = 0; k < 15; ++k) EXPECT_EQ(open_level(k), 15 + k <= stored) << "mission " << 15 + k;
    // Choosing mission 20 marks its own button and, once open, offers START.
    screen->SelectLevel(20);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 20);
    // SelectLevel takes the level number, not the button's index, so level 20 lands on mark 20 -
    // 15 = 5.
    EXPECT_TRUE(screen->LevelSelectors[5]->shown_self());
    EXPECT_EQ(start_shown(), stored >= 20);
    engine->destroy(*root);
    frames(1);
  }
}

TEST_F(Levels, ChoosingALevelSetsTheIndexMarkObjectiveAndStart) {
  store->write_int(keys::kUnlocked, 2);
  build<LevelSelection_MQ>(15);
  open();
  screen->SelectLevel(2);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
  EXPECT_EQ(screen->Obj_text->text(), "Hunt The Deer With LUNGS Shot");
  EXPECT_TRUE(screen->LevelSelectors[2]->shown_self());
  EXPECT_TRUE(start_shown());
  EXPECT_FALSE(screen->LockedNote->object().shown_self());
  EXPECT_TRUE(clicked());

  // A locked level still becomes the current one; only the start is withheld,
  // and the note says what opens it.
  screen->SelectLevel(4);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 4);
  EXPECT_FALSE(screen->LevelSelectors[2]->shown_self());
  EXPECT_TRUE(screen->LevelSelectors[4]->shown_self());
  EXPECT_EQ(screen->Obj_text->text(), "Kill Bear With HEART SHOT");
  EXPECT_FALSE(start_shown());
  EXPECT_TRUE(screen->LockedNote->object().shown_self());
  // Indexes count from 0 but the text counts from 1: index 4 is shown as level 5, and the level to
  // win is the one before it.
  EXPECT_EQ(screen->LockedNote->text(), "Level 5 is locked: win level 4 to open it");

  screen->SelectLevel(12);
  EXPECT_EQ(screen->Obj_text->text(), "") << "levels 10 to 14 blank the line";
  // Puts in a known text, so that a blank afterwards can only have been written by SelectLevel.
  screen->Obj_text->set_text("kept");
  screen->SelectLevel(14);
  EXPECT_EQ(screen->Obj_text->text(), "");
  screen->Obj_text->set_text("kept");
  screen->SelectLevel(15);
  EXPECT_EQ(screen->Obj_text->text(), "kept") << "15 and above leave it";

  // Switched off, the start button goes; back on, nothing is selected.
  screen->SelectLevel(1);
  ASSERT_TRUE(start_shown());
  root->set_shown(false);
  EXPECT_FALSE(start_shown());
  root->set_shown(true);
  // The start button has to be hidden in its own right; if only its parent had been hidden, it
  // would reappear here.
  EXPECT_FALSE(start_shown());
}

// Texts are compared exactly, including the trailing space in row 1. Levels 2 and 4 are checked
// through the screen in the test above.
TEST_F(Levels, ObjectiveTable) {
  const std::pair<int, std::string_view> rows[] = {
      {0, "Aim for the Body"},          {1, "Kill With Head Shot "},         {3, "Hunt With a BRAIN SHOT"},
      {5, "Kill Hippo With HEAD SHOT"}, {6, "Kill RHINO With HEAD SHOT"},    {7, "Becarfull From Attack"},
      {8, "Kill ZEBRA With HEAD SHOT"}, {9, "Kill Wolf With a HEAD SHOT"},   {10, ""},
  };
  for (auto [level, text] : rows) EXPECT_EQ(level_objective(level), text) << level;
}

TEST_F(Levels, TheTabsSetTheEnvironmentAndOnlyTheDesertTabIsSilent) {
  auto& s = build<LevelSelection1_MQ>(3);
  // The borders are created shown, unlike the lists, so the check after open() proves that the
  // refresh hid them.
  for (int i = 0; i < 3; ++i) s.borders.push_back(make("Border" + std::to_string(i), root).ref());
  s.Mission1Levels = make("Forest", root, false).ref();
  s.Mission2Levels = make("Snow", root, false).ref();
  s.Mission3Levels = make("Desert", root, false).ref();
  s.Modescrollview = make("Modes", root, false).ref();
  open();
  for (auto& b : s.borders) EXPECT_FALSE(b->shown_self()) << "the refresh hides the highlights";

  struct Tab {
    void (LevelSelection1_MQ::*handler)();
    bool forest, snow, desert, clicks;
    // Index of both the list and the border that the tab should leave showing; the other two must
    // be hidden.
    int shown;
  };
  const Tab tabs[] = {
      {&LevelSelection1_MQ::Environmen_SelForest, true, false, false, true, 0},
      {&LevelSelection1_MQ::Environmen_SelSnow, false, true, false, true, 1},
      {&LevelSelection1_MQ::Desert_Selection, false, false, true, false, 2},
  };
  const Ref<Object> lists[] = {s.Mission1Levels, s.Mission2Levels, s.Mission3Levels};
  // Discards clicks made so far. clicked() has to report only what is new since its last call, or
  // the silent desert tab would inherit the click of the snow tab.
  clicked();
  for (const Tab& t : tabs) {
    SCOPED_TRACE(t.shown);
    (s.*t.handler)();
    EXPECT_EQ(Env::Forest, t.forest);
    // The flags must exclude each other: after the forest tab, choosing snow also has to clear
    // Forest.
    EXPECT_EQ(Env::Snow, t.snow);
    EXPECT_EQ(Env::Desert, t.desert);
    EXPECT_EQ(clicked(), t.clicks);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lists[i]->shown_self(), i == t.shown);
      EXPECT_EQ(s.borders[static_cast<size_t>(i)]->shown_self(), i == t.shown);
    }
  }
  s.OnBackButton();
  for (auto& l : lists) EXPECT_FALSE(l->shown_self());
  EXPECT_TRUE(s.Modescrollview->shown_self());
}

TEST_F(Levels, EnvironmentSwitchArmoryAndStartGoWhereTheyShould) {
  auto& s = build<LevelSelection2_MQ>(3);
  open();
  // Set beforehand so that a handler which cleared every flag would be caught; Forest was set by
  // open().
  Env::Desert = true;
  s.Environmen_Sel(false);
  EXPECT_FALSE(Env::Forest);
  EXPECT_TRUE(Env::Desert) << "the other flags are untouched";
  EXPECT_TRUE(clicked());
  s.LevelSelected();
  EXPECT_TRUE(s.GunSelectionPanel->shown_self());
  EXPECT_FALSE(s.GunsModels->shown_self());
  s.Select_Env();
  EXPECT_TRUE(s.GunsModels->shown_self());
  s.SelectLevelAnimal("Deer");
  EXPECT_EQ(LevelSelection2_MQ::AnimalName, "Deer");
  // The name is kept separately for each screen class, so setting it on one must not show up on
  // another.
  EXPECT_EQ(LevelSelection_MQ::AnimalName, "");

  Object& menu_object = make("Menu", nullptr, false);
  auto& menu = menu_object.add<MainMenuScript_MQ>();
  menu.LevelSelection = root->ref();
  menu.MainMenuPanel = make("Main", &menu_object, false).ref();
  // Shown only after its references are filled in, so that anything it does on being shown finds
  // them set.
  menu_object.set_shown(true);
  // The screen is handed no reference to the menu here and has to find it by itself; the paused
  // audio and the hidden root show that the call got through.
  s.Start_Game();
  EXPECT_TRUE(engine->audio_paused()) << "the hunt start ran";
  EXPECT_FALSE(root->shown_self());
}

}  // namespace
}  // namespace hs::test
