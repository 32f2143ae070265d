// MainMenuScript_MQ: the controller of the main-menu scene. It switches the
// menu's panels (main panel, level selection, exit confirmation, privacy
// sub-panel, loading panel), keeps the player-rig choice under "Selection",
// opens the three web pages, ends the game on a confirmed exit, and starts
// a hunt: `LoadScene` loads "Game_Play_MQ" in the background behind a fill
// bar that needs 500 frames, and lets the scene in only once the bar is full.
//
// One per main-menu scene; the level-selection screens reach it through
// the static `instance` (set when it is created, with the time scale set
// back to 1).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text_label.h"
#include "state/game_state.h"

namespace hs {

class LoadOperation;
enum class WebPage;

class MainMenuScript_MQ : public Component, public statics::MainMenuScript_MQ {
 public:
  static constexpr std::string_view kHuntScene = "Game_Play_MQ";
  static constexpr std::string_view kSecondGameScene = "Game_Play_KV1";
  static constexpr int kScene5 = 5;
  static constexpr float kBarStep = 0.002f;  // 500 frames to fill
  static constexpr std::string_view kLoadingFormat = "<size=35>{0}%</size>";

  Ref<TextLabel> loadingText;
  Ref<Object> loadingBar;
  Ref<Object> loading;
  Ref<Object> ExitPanel;
  Ref<Object> MainMenuPanel;
  Ref<Object> LevelSelection;
  Ref<Object> PrivacySubPanel;
  Ref<Object> Playbtn, RateBtn, Morebtn, ExitBtn, PrivacyBtn;
  std::vector<Ref<Object>> live;

  void on_create() override;

  void OnPlayButtonClicked();
  void SelectBtton();
  void OnBackToMain();
  void Back();
  void ChangePlayer();
  void OnOkay();
  void OnOK();
  void OnClickContinue();
  void OnClickNewGame();
  void OnReset();
  void LoadTheScene();
  void startScene();
  Sequence GamePlay_Scene();
  void OnExit();
  void OnClickYes();
  void OnClickNo();
  void OnClickPrivacy();
  void OnClickCross();
  void OnRateButtonClicked();
  void OnPrivacyButtonClicked();
  void OnMoreButtonClicked();
  void ClickLeft() {}
  void ClickRight() {}
  void Backtolevels() {}
  Sequence LoadScene();

  // "<size=35>{0}%</size>" for a fill amount, to the nearest whole percent.
  static std::string loading_label(float fill);

  static void describe(ClassBuilder<MainMenuScript_MQ>& c);

 private:
  void show_loading();
  void show_live(bool main_panel);
  void show_main_buttons(bool shown);
  void open_page(WebPage page);
};

}  // namespace hs
