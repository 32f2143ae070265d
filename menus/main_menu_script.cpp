/*
 * Moves the player between the main panel, the level selection and the loading panel, and loads
 * the next scene. The path to the hunt runs from OnOK, which pauses the audio and puts up the
 * loading panel, into LoadScene, a sequence that fills the bar frame by frame while the scene
 * loads behind it. Continue and new game go another way, through a timed call of LoadTheScene. The
 * shared instance lets other components, and some methods here, reach the menu in use.
 */
#include "menus/main_menu_script.h"

#include <cmath>

#include "menus/menu_common.h"
#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "platform/ui/widget_image.h"
#include "platform/web/web_pages.h"
#include "state/progress.h"
#include "state/progress_keys.h"

namespace hs {

void MainMenuScript_MQ::describe(ClassBuilder<MainMenuScript_MQ>& c) {
  c.field("loadingText", &MainMenuScript_MQ::loadingText);
  c.field("loadingBar", &MainMenuScript_MQ::loadingBar);
  c.field("loading", &MainMenuScript_MQ::loading);
  c.field("ExitPanel", &MainMenuScript_MQ::ExitPanel);
  c.field("MainMenuPanel", &MainMenuScript_MQ::MainMenuPanel);
  c.field("LevelSelection", &MainMenuScript_MQ::LevelSelection);
  c.field("PrivacySubPanel", &MainMenuScript_MQ::PrivacySubPanel);
  c.field("Playbtn", &MainMenuScript_MQ::Playbtn);
  c.field("RateBtn", &MainMenuScript_MQ::RateBtn);
  c.field("Morebtn", &MainMenuScript_MQ::Morebtn);
  c.field("ExitBtn", &MainMenuScript_MQ::ExitBtn);
  c.field("PrivacyBtn", &MainMenuScript_MQ::PrivacyBtn);
  c.field("live", &MainMenuScript_MQ::live);
  c.operation("OnPlayButtonClicked", &MainMenuScript_MQ::OnPlayButtonClicked);
  c.operation("SelectBtton", &MainMenuScript_MQ::SelectBtton);
  c.operation("OnBackToMain", &MainMenuScript_MQ::OnBackToMain);
  c.operation("Back", &MainMenuScript_MQ::Back);
  c.operation("ChangePlayer", &MainMenuScript_MQ::ChangePlayer);
  c.operation("OnOkay", &MainMenuScript_MQ::OnOkay);
  c.operation("OnOK", &MainMenuScript_MQ::OnOK);
  c.operation("OnClickContinue", &MainMenuScript_MQ::OnClickContinue);
  c.operation("OnClickNewGame", &MainMenuScript_MQ::OnClickNewGame);
  c.operation("OnReset", &MainMenuScript_MQ::OnReset);
  // OnClickContinue and OnClickNewGame schedule this operation by its name, so a rename has to
  // change their strings too.
  c.operation("LoadTheScene", &MainMenuScript_MQ::LoadTheScene);
  c.operation("startScene", &MainMenuScript_MQ::startScene);
  c.operation("GamePlay_Scene", &MainMenuScript_MQ::GamePlay_Scene);
  c.operation("OnExit", &MainMenuScript_MQ::OnExit);
  c.operation("OnClickYes", &MainMenuScript_MQ::OnClickYes);
  c.operation("OnClickNo", &MainMenuScript_MQ::OnClickNo);
  c.operation("OnClickPrivacy", &MainMenuScript_MQ::OnClickPrivacy);
  c.operation("OnClickCross", &MainMenuScript_MQ::OnClickCross);
  c.operation("OnRateButtonClicked", &MainMenuScript_MQ::OnRateButtonClicked);
  c.operation("OnPrivacyButtonClicked", &MainMenuScript_MQ::OnPrivacyButtonClicked);
  c.operation("OnMoreButtonClicked", &MainMenuScript_MQ::OnMoreButtonClicked);
  c.operation("ClickLeft", &MainMenuScript_MQ::ClickLeft);
  c.operation("ClickRight", &MainMenuScript_MQ::ClickRight);
  c.operation("Backtolevels", &MainMenuScript_MQ::Backtolevels);
  c.operation("LoadScene", &MainMenuScript_MQ::LoadScene);
}

// The level screens' Start_Game finds the menu through instance, so it has to be set before a
// level can be started.
void MainMenuScript_MQ::on_create() {
  engine().time().reset();
  instance.set(this);
}

// With main_panel true, entry 2 gives true != true and is hidden while the rest show; with false,
// just entry 2 shows.
void MainMenuScript_MQ::show_live(bool main_panel) {
  // Entries 0, 1 and 3 to 7 go with the main panel, entry 2 with the levels.
  for (int i = 0; i < 8; ++i) set_entry_shown(live, i, (i == 2) != main_panel);
}

void MainMenuScript_MQ::show_main_buttons(bool shown) {
  for (const Ref<Object>* b : {&RateBtn, &Morebtn, &PrivacyBtn, &ExitBtn, &Playbtn}) set_shown(*b, shown);
}

void MainMenuScript_MQ::show_loading() { set_shown(loading, true); }

void MainMenuScript_MQ::OnPlayButtonClicked() {
  progress_store(engine()).write_int(keys::kSelection, index);
  set_shown(MainMenuPanel, false);
  set_shown(LevelSelection, true);
  show_live(false);
  play_click(engine());
}

// Works on the registered menu's panels rather than its own, so it can run on another copy of the
// component. With none registered, the selection is still stored and no panel changes.
void MainMenuScript_MQ::SelectBtton() {
  progress_store(engine()).write_int(keys::kSelection, index);
  if (MainMenuScript_MQ* m = instance.get()) {
    set_shown(m->MainMenuPanel, false);
    set_shown(m->LevelSelection, true);
  }
}

void MainMenuScript_MQ::OnBackToMain() {
  set_shown(MainMenuPanel, true);
  set_shown(LevelSelection, false);
  show_live(true);
  play_click(engine());
}

void MainMenuScript_MQ::Back() {
  if (MainMenuScript_MQ* m = instance.get()) {
    set_shown(m->MainMenuPanel, true);
    set_shown(m->LevelSelection, false);
  }
}

void MainMenuScript_MQ::ChangePlayer() {
  set_shown(MainMenuPanel, false);
  play_click(engine());
}

void MainMenuScript_MQ::OnOkay() {
  set_shown(MainMenuPanel, true);
  play_click(engine());
}

// The audio stays paused through the load; LoadScene turns it back on when the load fails.
void MainMenuScript_MQ::OnOK() {
  engine().set_audio_paused(true);
  show_loading();
  set_shown(MainMenuPanel, false);
  set_shown(LevelSelection, false);
  play_click(engine());
  start_sequence(LoadScene());
}

void MainMenuScript_MQ::OnClickContinue() {
  show_loading();
  call_later("LoadTheScene", 10.0);
  play_click(engine());
}

// Both records of the current level go to 0 before the load is scheduled. The unlock keys are left
// alone, so opened levels stay open.
void MainMenuScript_MQ::OnClickNewGame() {
  show_loading();
  progress_store(engine()).write_int(keys::kCurrentMission, 0);
  GlobalScripts::CurrLevelIndex = 0;
  play_click(engine());
  call_later("LoadTheScene", 15.0);
}

void MainMenuScript_MQ::OnReset() {
  progress_store(engine()).write_int(keys::kCurrentMission, 0);
  GlobalScripts::CurrLevelIndex = 0;
  play_click(engine());
}

void MainMenuScript_MQ::LoadTheScene() { engine().load_scene(kSecondGameScene); }

void MainMenuScript_MQ::startScene() { engine().load_scene(kScene5); }

// The co_await makes this a coroutine: a plain call does not get as far as the load, so it has to
// be run as a sequence.
Sequence MainMenuScript_MQ::GamePlay_Scene() {
  co_await game_seconds(0.1);
  engine().load_scene(kScene5);
}

void MainMenuScript_MQ::OnExit() {
  set_shown(ExitPanel, true);
  play_click(engine());
}

void MainMenuScript_MQ::OnClickYes() {
  play_click(engine());
  // Nothing new is written; the flush only makes sure what was written
  // reaches the device before the process goes.
  progress_store(engine()).flush();
  engine().events().request_quit();
}

void MainMenuScript_MQ::OnClickNo() {
  play_click(engine());
  set_shown(ExitPanel, false);
}

void MainMenuScript_MQ::OnClickPrivacy() {
  play_click(engine());
  set_shown(PrivacySubPanel, true);
  show_main_buttons(false);
}

void MainMenuScript_MQ::OnClickCross() {
  play_click(engine());
  set_shown(PrivacySubPanel, false);
  show_main_buttons(true);
}

void MainMenuScript_MQ::OnRateButtonClicked() {
  play_click(engine());
  open_page(WebPage::StorePage);
}

void MainMenuScript_MQ::OnPrivacyButtonClicked() {
  play_click(engine());
  open_page(WebPage::PrivacyPolicy);
}

void MainMenuScript_MQ::OnMoreButtonClicked() {
  play_click(engine());
  open_page(WebPage::DeveloperPage);
}

// Without a WebPages service the button clicks and opens nothing.
void MainMenuScript_MQ::open_page(WebPage page) {
  if (WebPages* pages = engine().service<WebPages>()) pages->open(page);
}

// Rounds to the nearest whole percent: a fill of 0.256 gives 26.
std::string MainMenuScript_MQ::loading_label(float fill) {
  const long percent = std::lround(static_cast<double>(fill) * 100.0);
  return "<size=35>" + std::to_string(percent) + "%</size>";
}

Sequence MainMenuScript_MQ::LoadScene() {
  // Gives the loading panel shown by OnOK a frame to appear before the load begins.
  co_await next_frame();
  std::shared_ptr<LoadOperation> op = engine().load_scene_in_background(kHuntScene);
  // Held back so that a quick load cannot replace the menu before the bar is full.
  op->set_allow_activation(false);
  // A load that fails (a scene missing from the build) still runs the bar
  // to its end, then hands the player back to the level selection instead
  // of leaving the loading panel up for ever.
  while (!op->done() || op->failed()) {
    WidgetImage* bar = loadingBar ? loadingBar->get<WidgetImage>() : nullptr;
    float fill = 0.0f;
    if (bar) {
      // The bar's own fill is the counter, moved by a fixed step and not by the load's progress.
      // It is read back because the tests below compare with exactly 1, so the bar has to stop
      // there and not run past it.
      bar->set_fill_amount(bar->fill_amount() + kBarStep);
      fill = bar->fill_amount();
    }
    if (TextLabel* text = loadingText.get()) text->set_text(loading_label(fill));
    // Both must be ready: at progress 0.95 with a fill of 0.6 the scene still waits.
    if (op->progress() >= 0.9f && fill == 1.0f) op->set_allow_activation(true);
    // A failed operation keeps the loop condition true, so this break is its way out. Without a
    // bar there is nothing to fill, and it leaves at once.
    if (op->failed() && (fill == 1.0f || !bar)) break;
    co_await next_frame();
  }
  // Undoes what OnOK did to the audio, the loading panel and the level selection, so the player
  // can choose again.
  if (op->failed()) {
    engine().log("the hunt scene could not be loaded; back to the level selection");
    engine().set_audio_paused(false);
    set_shown(loading, false);
    set_shown(LevelSelection, true);
    // Since the fill is the counter, a bar left at 1 would start the next try already full.
    if (Object* b = loadingBar.get())
      if (auto* image = b->get<WidgetImage>()) image->set_fill_amount(0.0f);
  }
}

}  // namespace hs
