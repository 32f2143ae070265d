// GamePlay_UI_Handler_B: the controller of the hunt screen.
//
// It shows the chosen rifle, the objective popup and the kill counter,
// judges the level after each counted kill (hunt event "animal killed"; and
// the organ on the organ levels), runs the end of a level (the good-job story
// typed letter by letter, then the success panel; or the failed panel, which
// says why), and serves pause, resume, next, restart and home with their
// claims on the time keeper and scene loads. It owns the hit message
// (`hitText`, whose children 0..4 are the zone pictures body, head, brain,
// heart, lungs) and the coin text beside it, filled at each "zone paid" event
// (or with MISSED) and hidden by hitText_Off 2.5 s later.
//
// One per hunt scene, reached through the static `instance` (set when it is
// created); the rifle and the animals reach it only through the hunt
// events' screen link, which it fills in at creation. Its object is tagged "GameController", where the player's damage
// finds `BloodImage`.
//
// What it does so that no player is stranded or misled: Next after the last level reaches the main menu with
// the kill counter back at 0; a wrong organ on the brain or heart level
// fails the level without also winning it (no story, no success panel, no
// unlock); a kill that lands after the level has failed changes nothing;
// a second kill while the story types does not start a second story; the
// window losing the focus during the hunt pauses it; the
// zone picture hides with its message, so a later hit shows only its own; a
// mission level, which has no story, shows the success panel with its
// verdict; a mission level completes on its own entry of `kills`, the
// number its counter shows. The organ levels (the brain or heart shot the
// level table's `organs` names) fail on a kill by any other zone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hunt/events/hunt_events.h"
#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "state/game_state.h"

namespace hs {

class TextLabel;
class WidgetImage;

class GamePlay_UI_Handler_B : public Component, public statics::GamePlay_UI_Handler_B, public HuntScreenLink {
 public:
  static constexpr std::string_view kMainMenuScene = "MainMenu_MQ";
  static constexpr int kLastLevel = 29;
  static constexpr int kFirstMission = kFirstMissionLevel;
  static constexpr double kCompletedScale = 0.001;
  static constexpr double kFailedScale = 0.0001;
  static constexpr double kOutcomeDelay = 3.0;      // game seconds to the verdict
  static constexpr double kFailTextDelay = 1.5;     // game seconds to hiding the scope
  static constexpr double kHitMessageSeconds = 2.5;
  static constexpr double kLetterSeconds = 0.125;   // real seconds per letter of the story
  static constexpr double kSliderOffSeconds = 3.0;  // real seconds after a kill
  static constexpr float kLoadingRate = 0.125f;     // restart bar: full after 8 game seconds
  static constexpr double kLoadingHold = 0.5;       // game seconds with the bar full

  // Authored fields.
  Ref<Object> successPanel, failedPanel, pausedPanel, loadingPanel;
  Ref<Object> BloodImage;
  Ref<Object> UICanvas;
  Ref<Object> ObjectivePanel;
  std::vector<Ref<Object>> GunsModel, DummyGuns, GunsBolt;
  Ref<TextLabel> hitText;
  Ref<TextLabel> ScoreText;
  Ref<TextLabel> HuntedAnimal;
  Ref<WidgetImage> loadingimage;
  std::vector<int32_t> kills;
  // Per level, the zone tag an organ level must kill with ("Brain",
  // "Heart"), empty where any kill counts.
  std::vector<std::string> organs;
  // The organ an organ level wants, on the briefing and on the failed panel,
  // and the failed panel's reason ("TIME UP", "KILLED BY THE BEAR", ...).
  Ref<TextLabel> OrganLine, FailReason, FailOrgan;
  std::string story;
  Ref<TextLabel> GoodJobText;
  Ref<Object> GoodJobPanel;

  static void describe(ClassBuilder<GamePlay_UI_Handler_B>& c);

  void on_create() override;
  void on_start() override;
  void on_frame() override;

  // Kills needed at a level index (0 for an index without an entry), on
  // standard and mission levels alike.
  int kills_needed(int level) const override;
  // The zone tag the level must kill with, or "".
  std::string organ_wanted(int level) const;
  // The words that say what an organ level wants ("BRAIN SHOT ONLY"), or "".
  std::string organ_words(int level) const;
  // Why the level is about to fail; the first reason given stands.
  void fail_because(std::string reason);
  // The level-end test, after each counted kill.
  void Complete_level();
  void Level_Completed();
  void Level_Failed();
  void Lev_Com_Wait();
  void Lev_Fail_Wait();
  void Lev_Fail_Text();
  void OnObjectiveOk();
  void OnTapPause();
  void OnTapResume();
  void OnTapNext();
  void OnTapRestart();
  void OnTapRestart_Success();
  void OnTapHome();
  void hitText_Off();
  // The hit message of a paid zone: its picture and its coins.
  void show_zone_paid(int picture, const std::string& score);
  // The hit message of a bullet that struck no animal: "MISSED".
  void show_miss() override;
  // The rest of the screen link: the failed panel with its reason, the zoom
  // slider's hiding after a kill and the wounds' overlay.
  void fail_level(const std::string& reason) override;
  void hide_zoom_slider() override;
  Object* blood_overlay() const override { return BloodImage.get(); }
  void text_off();
  void HeadShotScore();
  void BodyShotScore();
  void BrainShotScore();
  void HeartShotScore();
  void LungsShotScore();
  Sequence SliderOff();
  Sequence success_delay();
  Sequence Loading_off();

  // What a test or the state dump reads of the run-time state.
  bool loading_now() const { return loading; }
  int typed_letters() const { return i; }
  bool level_won() const { return outcome_ == Outcome::kWon; }
  // The level is won, lost or starting over: no kill counts and no zone pays.
  bool outcome_decided() const override { return outcome_ != Outcome::kOpen || restarting_; }
  bool level_failed() const { return outcome_ == Outcome::kFailed; }

 private:
  // Shows a hit message: the text, zone picture `picture` (-1 for none) and the coin text.
  void show_hit_message(std::string_view text, int picture, std::string_view coins);
  void reload_active_scene();
  void close_pause();

  bool loading = false;
  int32_t index = 0;
  int32_t i = 0;
  enum class Outcome { kOpen, kWon, kFailed };
  Outcome outcome_ = Outcome::kOpen;  // decided once per scene
  std::string fail_reason_;
  bool story_started_ = false;        // success_delay runs at most once per scene
  float loading_fill_ = 0.0f;         // the restart bar's fill, kept without a bar too
  bool paused_ = false;
  bool restarting_ = false;           // from OnTapRestart to the reload: the level is over
  bool outcome_scale_ = false;        // Level_Completed or Level_Failed set the scale
  bool completed_ = false;            // Level_Completed has run: the win is paid and the next level open

  // A button that leaves a won hunt first settles the win, so a player who
  // leaves before the verdict's delay keeps the level it opened.
  void settle_win();
};

}  // namespace hs
