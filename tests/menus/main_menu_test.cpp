/*
 * Calls the main menu script's handlers directly and checks which panels they show, what they
 * write to the store and what they ask of the engine. The fixture builds a small tree of named
 * objects, hands them to the script as references and shows the root last, because showing it sets
 * the script going. A test then reads the outcome from the objects' own shown flags, the store,
 * the event queue and the click sound. The selection index and the level index are statics, so
 * tests set them to telling values before the call under test.
 */
#include <array>

#include "menus/main_menu_script.h"
#include "platform/ui/widget_image.h"
#include "state/progress_keys.h"
#include "tests/menus/menu_fixture.h"

namespace hs::test {
namespace {

class MainMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    dir.write("scenes.json", R"({"scenes": [
        {"index": 1, "name": "MainMenu_MQ", "file": "menu.json"},
        {"index": 3, "name": "Game_Play_MQ", "file": "hunt.json"}]})");
    dir.write("menu.json", R"({"objects": []})");
    dir.write("hunt.json", R"({"objects": [{"name": "Hunt"}]})");
    // load answers with an error text, and an empty one means success. The table must be in place
    // before a handler asks for the hunt by name.
    ASSERT_EQ(engine->scene_table().load(dir.root() / "scenes.json"), "");

    // The root stays hidden while the script's references are filled, so its start-up does not run
    // on empty ones.
    Object& root = make("Menu", nullptr, false);
    menu = &root.add<MainMenuScript_MQ>();
    auto obj = [&](const char* name) { return make(name, &root).ref(); };
    menu->MainMenuPanel = obj("MainMenuPanel");
    menu->LevelSelection = obj("LevelSelection");
    menu->ExitPanel = obj("ExitPanel");
    menu->PrivacySubPanel = obj("PrivacySubPanel");
    menu->Playbtn = obj("Play");
    menu->RateBtn = obj("Rate");
    menu->Morebtn = obj("More");
    menu->ExitBtn = obj("Exit");
    menu->PrivacyBtn = obj("Privacy");
    menu->loading = obj("Loading");
    for (int i = 0; i < 8; ++i) menu->live.push_back(obj(("live" + std::to_string(i)).c_str()));
    Object& bar = make("Bar", &root);
    bar.add<WidgetImage>().set_fill_amount(0.0f);
    menu->loadingBar = bar.ref();
    menu->loadingText = Ref<TextLabel>(&label("Percent", &root));
    // These four begin hidden and the rest shown, which is the resting state of the main panel, so
    // a handler that opens one of them makes a visible change.
    for (auto* r : {&menu->LevelSelection, &menu->ExitPanel, &menu->PrivacySubPanel, &menu->loading}) (*r)->set_shown(false);
    // Any scale other than 1 would do: it lets the creation test tell that the script itself put
    // the scale back.
    engine->clock().set_time_scale(0.25);
    root.set_shown(true);
  }
  bool shown(const Ref<Object>& o) { return o->shown_self(); }
  // Character i stands for live[i], so "00100000" means that live[2] alone is shown.
  std::string live_pattern() {
    std::string s;
    for (auto& o : menu->live) s += o->shown_self() ? '1' : '0';
    return s;
  }
  float fill() { return menu->loadingBar->get<WidgetImage>()->fill_amount(); }

  MainMenuScript_MQ* menu = nullptr;
};

TEST_F(MainMenu, CreationSetsTheTimeScaleAndTheInstance) {
  EXPECT_EQ(engine->clock().time_scale(), 1.0);
  EXPECT_EQ(MainMenuScript_MQ::instance.get(), menu);
}

TEST_F(MainMenu, PanelStatesFollowTheHandlers) {
  menu->OnPlayButtonClicked();
  EXPECT_FALSE(shown(menu->MainMenuPanel));
  EXPECT_TRUE(shown(menu->LevelSelection));
  EXPECT_EQ(live_pattern(), "00100000") << "level selection shows live entry 2 only";
  // clicked() also stops the sound, so a later look answers just for the handlers called since
  // this one.
  EXPECT_TRUE(clicked());

  menu->OnBackToMain();
  EXPECT_TRUE(shown(menu->MainMenuPanel));
  EXPECT_FALSE(shown(menu->LevelSelection));
  // The exact opposite of the pattern above: entry 2 goes off and the other seven come on.
  EXPECT_EQ(live_pattern(), "11011111");
  EXPECT_TRUE(clicked());

  // Select and Back act on the instance, play nothing and leave live alone.
  menu->SelectBtton();
  EXPECT_FALSE(shown(menu->MainMenuPanel));
  EXPECT_TRUE(shown(menu->LevelSelection));
  EXPECT_EQ(live_pattern(), "11011111");
  EXPECT_FALSE(clicked());
  menu->Back();
  EXPECT_TRUE(shown(menu->MainMenuPanel));
  EXPECT_FALSE(shown(menu->LevelSelection));
  EXPECT_FALSE(clicked());

  menu->ChangePlayer();
  EXPECT_FALSE(shown(menu->MainMenuPanel));
  menu->OnOkay();
  EXPECT_TRUE(shown(menu->MainMenuPanel));

  menu->OnExit();
  EXPECT_TRUE(shown(menu->ExitPanel));
  EXPECT_TRUE(shown(menu->MainMenuPanel)) << "the confirmation sits over the main panel";
  menu->OnClickNo();
  EXPECT_FALSE(shown(menu->ExitPanel));

  // The same five buttons are checked twice, hidden under the privacy panel and shown again after
  // the cross.
  const std::array<Ref<Object>, 5> buttons{menu->Playbtn, menu->RateBtn, menu->Morebtn, menu->ExitBtn, menu->PrivacyBtn};
  menu->OnClickPrivacy();
  EXPECT_TRUE(shown(menu->PrivacySubPanel));
  for (auto& b : buttons) EXPECT_FALSE(shown(b)) << b->name();
  menu->OnClickCross();
  EXPECT_FALSE(shown(menu->PrivacySubPanel));
  for (auto& b : buttons) EXPECT_TRUE(shown(b)) << b->name();
  // The previous look came after Back, so this one answers for the handlers from ChangePlayer to
  // OnClickCross together.
  EXPECT_TRUE(clicked());
}

TEST_F(MainMenu, SelectionIsWrittenOnPlayAndSelectAndNewGameOrResetStartOver) {
  MainMenuScript_MQ::index = 1;
  menu->OnPlayButtonClicked();
  EXPECT_EQ(store->read_int(keys::kSelection), 1);
  // The store holds 1 by now, so reading 0 afterwards proves that Select overwrote it.
  MainMenuScript_MQ::index = 0;
  menu->SelectBtton();
  EXPECT_EQ(store->read_int(keys::kSelection), 0);
  EXPECT_TRUE(store->all().size() == 1) << "nothing else is written";

  // Values other than zero, so that the reset to 0 shows.
  store->write_int(keys::kCurrentMission, 4);
  GlobalScripts::CurrLevelIndex = 9;
  menu->OnReset();
  EXPECT_EQ(store->read_int(keys::kCurrentMission), 0);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_FALSE(menu->is_call_pending("LoadTheScene")) << "Reset loads nothing";

  menu->loading = {};
  // OnReset has already zeroed the level, so it is raised again to see New Game clear it by
  // itself.
  GlobalScripts::CurrLevelIndex = 9;
  menu->OnClickNewGame();  // without a loading panel it goes on all the same
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 0);
  EXPECT_TRUE(menu->is_call_pending("LoadTheScene"));
}

TEST_F(MainMenu, LoadingBarRunsFiveHundredFramesEvenWhenTheLoadIsFast) {
  menu->OnOK();
  EXPECT_TRUE(engine->audio_paused());
  EXPECT_TRUE(shown(menu->loading));
  EXPECT_FALSE(shown(menu->MainMenuPanel));
  EXPECT_FALSE(shown(menu->LevelSelection));
  EXPECT_TRUE(clicked());

  int frame = 0;
  std::string at_half;
  // The limit of 700 ends the loop if the switch never comes; the range check on frame then fails.
  while (engine->active_scene().name() != "Game_Play_MQ" && frame < 700) {
    engine->run_frame(kDt);
    ++frame;
    // One step has been taken by now: 0.002 is 0.2%, which rounds to 0%.
    if (frame == 2) {
      EXPECT_EQ(menu->loadingText->text(), "<size=35>0%</size>");
    }
    // Frame 1 waits, so frame 251 has made 250 steps, and 250 * 0.002 = 0.5.
    if (frame == 251) at_half = menu->loadingText->text();
    // The bar belongs to the "Menu" scene, so it is read only while that scene is the active one.
    if (engine->active_scene().name() == "Menu") {
      ASSERT_LT(fill(), 1.0f + 1e-6f);
    }
  }
  EXPECT_EQ(at_half, "<size=35>50%</size>");
  // One frame of waiting, then 500 steps of 0.002; the switch runs at the end
  // of the frame in which the bar is full.
  EXPECT_GE(frame, 501);
  EXPECT_LE(frame, 503);
  EXPECT_TRUE(engine->audio_paused()) << "the hunt's set-up releases the pause, not the menu";
}

TEST_F(MainMenu, LoadingLabelRoundsToTheNearestPercent) {
  EXPECT_EQ(MainMenuScript_MQ::loading_label(0.0f), "<size=35>0%</size>");
  EXPECT_EQ(MainMenuScript_MQ::loading_label(0.004f), "<size=35>0%</size>");
  // 0.6% rounds up where 0.4% above rounds down, so a label that merely cut off the fraction would
  // fail here.
  EXPECT_EQ(MainMenuScript_MQ::loading_label(0.006f), "<size=35>1%</size>");
  EXPECT_EQ(MainMenuScript_MQ::loading_label(1.0f), "<size=35>100%</size>");
}

TEST_F(MainMenu, AHuntSceneMissingFromTheBuildHandsThePlayerBackAfterTheBar) {
  dir.write("only_menu.json", R"({"scenes": [{"index": 1, "name": "MainMenu_MQ", "file": "menu.json"}]})");
  ASSERT_EQ(engine->scene_table().load(dir.root() / "only_menu.json"), "");
  menu->OnOK();
  // 494 steps after the waiting frame bring the bar to 0.988, still short of full. The ten frames
  // that follow carry it past frame 501, where it fills and the failed switch shows.
  frames(495);
  EXPECT_TRUE(shown(menu->loading)) << "the bar runs to its end first";
  frames(10);
  EXPECT_FALSE(shown(menu->loading));
  // The player lands on the level selection, not the main panel, and the pause that OnOK set is
  // lifted.
  EXPECT_TRUE(shown(menu->LevelSelection));
  EXPECT_FALSE(engine->audio_paused());
  EXPECT_EQ(engine->active_scene().name(), "Menu");
}

TEST_F(MainMenu, YesFlushesAndQuitsWithoutWritingAndTheWebPagesAreAsked) {
  menu->OnClickYes();
  EXPECT_TRUE(engine->events().quit_requested());
  EXPECT_TRUE(store->all().empty());
  EXPECT_TRUE(clicked());

  // Clears what Yes left in the queue before the web handlers are called.
  engine->events().drain();
  menu->OnRateButtonClicked();
  menu->OnMoreButtonClicked();
  menu->OnPrivacyButtonClicked();
  auto events = engine->events().drain();
  std::vector<std::string> opened;
  for (const GameEvent& e : events)
    if (e.kind == "open_url") opened.push_back(e.value);
  // The order matters: it matches the calls above, rate, more and privacy, and the vectors are
  // compared entry by entry.
  const std::vector<std::string> pages = {std::string(web_page_address(WebPage::StorePage)),
                                          std::string(web_page_address(WebPage::DeveloperPage)),
                                          std::string(web_page_address(WebPage::PrivacyPolicy))};
  EXPECT_EQ(opened, pages);
  for (const std::string& address : pages) EXPECT_EQ(check_web_address(address), "") << address;
}

}  // namespace
}  // namespace hs::test
