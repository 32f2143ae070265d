#include "hunt/screen/gameplay_ui_handler.h"

#include <cctype>

#include "hunt/events/hunt_events.h"
#include "hunt/screen/tutorial_handler.h"
#include "hunt/weapon/gun.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "state/progress.h"

namespace hs {

namespace {

void show(const Ref<Object>& o, bool shown) {
  if (o) o->set_shown(shown);
}

bool is_shown(const Ref<Object>& o) { return o && o->shown_self(); }

void show_entry(const std::vector<Ref<Object>>& list, int k, bool shown) {
  if (k >= 0 && size_t(k) < list.size()) show(list[size_t(k)], shown);
}

// Bytes of the UTF-8 character that starts at s[at].
size_t char_length(std::string_view s, size_t at) {
  size_t n = 1;
  while (at + n < s.size() && (static_cast<unsigned char>(s[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

size_t char_count(std::string_view s) {
  size_t count = 0;
  for (size_t at = 0; at < s.size(); at += char_length(s, at)) ++count;
  return count;
}

}  // namespace

void GamePlay_UI_Handler_B::describe(ClassBuilder<GamePlay_UI_Handler_B>& c) {
  // Before the rifle, the animals and the level controller, which read `instance`.
  c.order(-10);
  c.field("successPanel", &GamePlay_UI_Handler_B::successPanel);
  c.field("failedPanel", &GamePlay_UI_Handler_B::failedPanel);
  c.field("pausedPanel", &GamePlay_UI_Handler_B::pausedPanel);
  c.field("loadingPanel", &GamePlay_UI_Handler_B::loadingPanel);
  c.field("BloodImage", &GamePlay_UI_Handler_B::BloodImage);
  c.field("UICanvas", &GamePlay_UI_Handler_B::UICanvas);
  c.field("ObjectivePanel", &GamePlay_UI_Handler_B::ObjectivePanel);
  c.field("GunsModel", &GamePlay_UI_Handler_B::GunsModel);
  c.field("DummyGuns", &GamePlay_UI_Handler_B::DummyGuns);
  c.field("GunsBolt", &GamePlay_UI_Handler_B::GunsBolt);
  c.field("hitText", &GamePlay_UI_Handler_B::hitText);
  c.field("ScoreText", &GamePlay_UI_Handler_B::ScoreText);
  c.field("HuntedAnimal", &GamePlay_UI_Handler_B::HuntedAnimal);
  c.field("loadingimage", &GamePlay_UI_Handler_B::loadingimage);
  c.field("kills", &GamePlay_UI_Handler_B::kills);
  c.field("organs", &GamePlay_UI_Handler_B::organs);
  c.field("OrganLine", &GamePlay_UI_Handler_B::OrganLine);
  c.field("FailReason", &GamePlay_UI_Handler_B::FailReason);
  c.field("FailOrgan", &GamePlay_UI_Handler_B::FailOrgan);
  c.field("story", &GamePlay_UI_Handler_B::story);
  c.field("GoodJobText", &GamePlay_UI_Handler_B::GoodJobText);
  c.field("GoodJobPanel", &GamePlay_UI_Handler_B::GoodJobPanel);
  c.operation("Complete_level", &GamePlay_UI_Handler_B::Complete_level);
  c.operation("Level_Completed", &GamePlay_UI_Handler_B::Level_Completed);
  c.operation("Level_Failed", &GamePlay_UI_Handler_B::Level_Failed);
  c.operation("Lev_Com_Wait", &GamePlay_UI_Handler_B::Lev_Com_Wait);
  c.operation("Lev_Fail_Wait", &GamePlay_UI_Handler_B::Lev_Fail_Wait);
  c.operation("Lev_Fail_Text", &GamePlay_UI_Handler_B::Lev_Fail_Text);
  c.operation("OnObjectiveOk", &GamePlay_UI_Handler_B::OnObjectiveOk);
  c.operation("OnTapPause", &GamePlay_UI_Handler_B::OnTapPause);
  c.operation("OnTapResume", &GamePlay_UI_Handler_B::OnTapResume);
  c.operation("OnTapNext", &GamePlay_UI_Handler_B::OnTapNext);
  c.operation("OnTapRestart", &GamePlay_UI_Handler_B::OnTapRestart);
  c.operation("OnTapRestart_Success", &GamePlay_UI_Handler_B::OnTapRestart_Success);
  c.operation("OnTapHome", &GamePlay_UI_Handler_B::OnTapHome);
  c.operation("hitText_Off", &GamePlay_UI_Handler_B::hitText_Off);
  c.operation("text_off", &GamePlay_UI_Handler_B::text_off);
  c.operation("HeadShotScore", &GamePlay_UI_Handler_B::HeadShotScore);
  c.operation("BodyShotScore", &GamePlay_UI_Handler_B::BodyShotScore);
  c.operation("BrainShotScore", &GamePlay_UI_Handler_B::BrainShotScore);
  c.operation("HeartShotScore", &GamePlay_UI_Handler_B::HeartShotScore);
  c.operation("LungsShotScore", &GamePlay_UI_Handler_B::LungsShotScore);
  c.operation("SliderOff", &GamePlay_UI_Handler_B::SliderOff);
  c.operation("success_delay", &GamePlay_UI_Handler_B::success_delay);
  c.operation("Loading_off", &GamePlay_UI_Handler_B::Loading_off);
}

void GamePlay_UI_Handler_B::on_create() {
  instance.set(this);
  HuntEvents& events = HuntEvents::of(engine());
  events.set_screen(*this, *this);
  events.on_zone_paid(*this, [this](const ZonePaid& paid) { show_zone_paid(paid.message_child, paid.score_text); });
  // A counted kill may finish the level.
  events.on_animal_killed(*this, [this](const AnimalKilled&) { Complete_level(); });
  show(UICanvas, true);
  const int gun = statics::Guns_Selection_MQ::g_no;
  for (size_t k = 0; k < GunsModel.size(); ++k) {
    show(GunsModel[k], false);
    show_entry(GunsBolt, int(k), false);
  }
  show_entry(GunsModel, gun, true);
  show_entry(GunsBolt, gun, true);
  for (const Ref<Object>& d : DummyGuns) show(d, false);
  show_entry(DummyGuns, gun, true);
}

void GamePlay_UI_Handler_B::on_start() {
  show(ObjectivePanel, true);
  show(UICanvas, true);
  if (GlobalScripts::CurrLevelIndex >= kFirstMission) index = GlobalScripts::CurrLevelIndex - kFirstMission;
  // An organ level says what it wants before the hunt starts, beside the
  // briefing's own words.
  if (TextLabel* line = OrganLine.get()) {
    const std::string words = organ_words(GlobalScripts::CurrLevelIndex);
    line->set_text(words);
    line->object().set_shown(!words.empty());
  }
}

std::string GamePlay_UI_Handler_B::organ_wanted(int level) const {
  return level >= 0 && size_t(level) < organs.size() ? organs[size_t(level)] : std::string();
}

std::string GamePlay_UI_Handler_B::organ_words(int level) const {
  std::string organ = organ_wanted(level);
  if (organ.empty()) return {};
  for (char& ch : organ) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return organ + " SHOT ONLY";
}

void GamePlay_UI_Handler_B::fail_because(std::string reason) {
  if (fail_reason_.empty()) fail_reason_ = std::move(reason);
}

void GamePlay_UI_Handler_B::fail_level(const std::string& reason) {
  if (!reason.empty()) fail_because(reason);
  Level_Failed();
}

void GamePlay_UI_Handler_B::hide_zoom_slider() { start_sequence(SliderOff()); }

int GamePlay_UI_Handler_B::kills_needed(int level) const {
  // One entry per level, missions included: the counter, the rifle's bullet
  // time and the completion test all read the same number.
  return level >= 0 && size_t(level) < kills.size() ? kills[size_t(level)] : 0;
}

void GamePlay_UI_Handler_B::on_frame() {
  // A player who switches away from the window finds the hunt paused, not
  // their time run out or an animal at their throat.
  if (const auto* input = engine().service<InputState>(); input && input->focus_lost() && GlobalScripts::GameStarted &&
                                                          !paused_ && !loading && !restarting_)
    OnTapPause();
  if (TextLabel* counter = HuntedAnimal.get())
    counter->set_text(std::to_string(statics::DamageManager::KilledAnimal) + "/" +
                      std::to_string(kills_needed(GlobalScripts::CurrLevelIndex)));
  // The bar and its hold run on the hunt's own time: whatever else stops
  // the clock behind them (the hunter killed by an animal still attacking)
  // must not leave them crawling.
  if (restarting_) engine().time().reset();
  if (!loading) return;
  engine().set_audio_paused(true);
  loading_fill_ += float(engine().clock().game_delta()) * kLoadingRate;
  if (WidgetImage* bar = loadingimage.get()) bar->set_fill_amount(loading_fill_);
  if (loading_fill_ >= 1.0f) {
    loading = false;
    start_sequence(Loading_off());
  }
}

void GamePlay_UI_Handler_B::Complete_level() {
  // A level that has failed stays failed: a bullet still in flight cannot win
  // it; nor can one that lands while the level restarts behind the loading bar.
  if (outcome_ == Outcome::kFailed || restarting_) return;
  const int level = GlobalScripts::CurrLevelIndex;
  const bool mission = level >= kFirstMission;
  if (statics::DamageManager::KilledAnimal < kills_needed(level)) return;
  GlobalScripts::GameStarted = false;
  GlobalScripts::timeOver = true;

  // The organ levels are judged by the last shot; a wrong organ fails the
  // level outright rather than winning and failing it at once.
  const std::string organ = organ_wanted(level);
  const bool struck = (organ == "Brain" && statics::bulletRayHit::brain_s) ||
                      (organ == "Heart" && statics::bulletRayHit::Heart_s) ||
                      (organ == "Lungs" && statics::bulletRayHit::lung_s);
  if (!organ.empty() && !struck) {
    fail_because("WRONG ORGAN");
    outcome_ = Outcome::kFailed;
    HuntEvents::of(engine()).publish(HuntOutcome{false, fail_reason_});
    call_later("Lev_Fail_Text", kFailTextDelay);
    call_later("Lev_Fail_Wait", kOutcomeDelay);
    return;
  }
  outcome_ = Outcome::kWon;
  HuntEvents::of(engine()).publish(HuntOutcome{true, {}});
  if (!mission && !story_started_) {
    story_started_ = true;
    if (TextLabel* t = GoodJobText.get()) t->object().set_shown(true);
    start_sequence(success_delay());
  }
  call_later("Lev_Com_Wait", kOutcomeDelay);
}

void GamePlay_UI_Handler_B::Level_Completed() {
  // The organ levels ask for the verdict twice; one win opens one level.
  const bool first = !completed_;
  completed_ = true;
  close_pause();
  outcome_scale_ = true;
  engine().time().request(TimeClaim::kOutcome, kCompletedScale);
  if (auto* progress = engine().service<Progress>(); progress && first) apply_unlock_rule(progress->store());
  // A mission has no story: its success panel shows with the verdict, so the
  // player is never left on a stopped hunt with nothing to press.
  if (GlobalScripts::CurrLevelIndex >= kFirstMission) show(successPanel, true);
}

void GamePlay_UI_Handler_B::Level_Failed() {
  if (outcome_ == Outcome::kWon) return;  // a won level is not failed afterwards
  if (restarting_) return;                // nor one that restarts behind the loading bar
  if (outcome_ == Outcome::kOpen) {
    outcome_ = Outcome::kFailed;
    HuntEvents::of(engine()).publish(HuntOutcome{false, fail_reason_});
  }
  close_pause();
  outcome_scale_ = true;
  engine().time().request(TimeClaim::kOutcome, kFailedScale);
  if (TextLabel* reason = FailReason.get()) reason->set_text(fail_reason_);
  if (TextLabel* line = FailOrgan.get()) {
    const std::string words = organ_words(GlobalScripts::CurrLevelIndex);
    line->set_text(words.empty() ? words : "THIS HUNT WANTS A " + words.substr(0, words.size() - 5));
    line->object().set_shown(!words.empty());
  }
  show(failedPanel, true);
}

void GamePlay_UI_Handler_B::Lev_Com_Wait() { Level_Completed(); }

void GamePlay_UI_Handler_B::settle_win() {
  // The verdict waits on game time, which the win has all but stopped, while
  // the story and the success panel run on real time.
  if (outcome_ == Outcome::kWon && !completed_) Level_Completed();
}

void GamePlay_UI_Handler_B::Lev_Fail_Wait() { Level_Failed(); }

void GamePlay_UI_Handler_B::Lev_Fail_Text() {
  Gun* gun = statics::Gun::instance.get();
  if (!gun) return;
  for (size_t k = 0; k < 3 && k < gun->crossHairOwnUse.size(); ++k) show(gun->crossHairOwnUse[k], false);
}

void GamePlay_UI_Handler_B::OnObjectiveOk() {
  GlobalScripts::GameStarted = true;
  GlobalScripts::timeOver = false;
  show(ObjectivePanel, false);
  auto* progress = engine().service<Progress>();
  if (progress && progress->store().read_int("Tutorial") == 0)
    if (TutorialHandler* tutorial = statics::TutorialHandler::instsnce.get())
      tutorial->start_sequence(tutorial->Tutorialss());
}

void GamePlay_UI_Handler_B::OnTapPause() {
  // Once the level is decided the hunt is over: a pause during the story
  // would leave the pause panel under the success panel, two RESTARTs shown.
  if (outcome_ != Outcome::kOpen) return;
  GlobalScripts::GameStarted = false;
  paused_ = true;
  engine().time().set_paused(true);
  show(pausedPanel, true);
}

void GamePlay_UI_Handler_B::OnTapResume() {
  GlobalScripts::GameStarted = true;
  paused_ = false;
  engine().time().set_paused(false);
  show(pausedPanel, false);
}

void GamePlay_UI_Handler_B::OnTapNext() {
  settle_win();
  engine().time().reset();
  statics::DamageManager::KilledAnimal = 0;
  if (GlobalScripts::CurrLevelIndex >= kLastLevel) {
    // Past the last level the player goes back to the main menu.
    engine().load_scene(kMainMenuScene);
    return;
  }
  GlobalScripts::CurrLevelIndex += 1;
  reload_active_scene();
}

void GamePlay_UI_Handler_B::OnTapRestart() {
  // The level starts over: a verdict on its way (the story, the completed or
  // failed wait) must not land on the loading bar, set its scale and leave
  // the bar crawling and the player stranded.
  cancel_call("Lev_Com_Wait");
  cancel_call("Lev_Fail_Wait");
  cancel_call("Lev_Fail_Text");
  stop_sequences();
  show(GoodJobPanel, false);
  if (TextLabel* t = GoodJobText.get()) t->object().set_shown(false);
  restarting_ = true;
  // The loading bar fills on game time: the scale is the hunt's own again.
  paused_ = false;
  outcome_scale_ = false;
  engine().time().reset();
  if (is_shown(successPanel) || is_shown(failedPanel) || is_shown(pausedPanel)) {
    show(successPanel, false);
    show(failedPanel, false);
    show(pausedPanel, false);
    show(loadingPanel, true);
  }
  loading = true;
  statics::DamageManager::KilledAnimal = 0;
}

void GamePlay_UI_Handler_B::OnTapRestart_Success() {
  settle_win();
  engine().time().reset();
  statics::DamageManager::KilledAnimal = 0;
  reload_active_scene();
}

void GamePlay_UI_Handler_B::OnTapHome() {
  settle_win();
  engine().time().reset();
  statics::DamageManager::KilledAnimal = 0;
  engine().load_scene(kMainMenuScene);
}

void GamePlay_UI_Handler_B::hitText_Off() { call_later("text_off", kHitMessageSeconds); }

void GamePlay_UI_Handler_B::text_off() {
  if (TextLabel* t = hitText.get()) {
    t->object().set_shown(false);
    // The zone picture goes with its message, so the next hit names only its own zone.
    for (size_t k = 0; k < t->object().child_count(); ++k) t->object().child(k)->set_shown(false);
  }
  if (TextLabel* t = ScoreText.get()) t->object().set_shown(false);
}

void GamePlay_UI_Handler_B::show_zone_paid(int picture, const std::string& score) {
  if (TextLabel* hit = hitText.get()) {
    hit->object().set_shown(true);
    hit->set_text("");
    if (Object* p = hit->object().child(size_t(picture))) p->set_shown(true);
  }
  if (TextLabel* s = ScoreText.get()) {
    s->object().set_shown(true);
    s->set_text(score);
  }
  hitText_Off();
}

void GamePlay_UI_Handler_B::show_miss() {
  // The last hit's zone picture and coins go: the word stands alone.
  if (TextLabel* t = hitText.get())
    for (size_t k = 0; k < t->object().child_count(); ++k) t->object().child(k)->set_shown(false);
  show_hit_message("MISSED", -1, "");
}

void GamePlay_UI_Handler_B::show_hit_message(std::string_view text, int picture, std::string_view coins) {
  TextLabel* hit = hitText.get();
  TextLabel* score = ScoreText.get();
  if (hit) hit->object().set_shown(true);
  if (score) score->object().set_shown(true);
  if (hit) hit->set_text(std::string(text));
  if (picture == 0) engine().log("bodyshot2");
  if (hit && picture >= 0)
    if (Object* p = hit->object().child(size_t(picture))) p->set_shown(true);
  if (picture == 0) engine().log("bodyshot3");
  if (score) score->set_text(std::string(coins));
  hitText_Off();
}

void GamePlay_UI_Handler_B::HeadShotScore() { show_hit_message("", 1, "$100"); }

void GamePlay_UI_Handler_B::BodyShotScore() {
  engine().log("bodyshot1");
  show_hit_message("", 0, "$50");
}

void GamePlay_UI_Handler_B::BrainShotScore() { show_hit_message("BRAIN SHOT", -1, "$200"); }

void GamePlay_UI_Handler_B::HeartShotScore() { show_hit_message("HEART SHOT", -1, "$100"); }

void GamePlay_UI_Handler_B::LungsShotScore() { show_hit_message("LUNGS SHOT", -1, "$150"); }

Sequence GamePlay_UI_Handler_B::SliderOff() {
  co_await real_seconds(kSliderOffSeconds);
  Gun* gun = statics::Gun::instance.get();
  if (!gun) co_return;
  for (size_t k = 0; k < 3 && k < gun->crossHairOwnUse.size(); ++k) {
    Object* overlay = gun->crossHairOwnUse[k].get();
    if (!overlay || !overlay->shown_self()) continue;
    if (ValueSlider* slider = gun->mainSlider.get()) {
      slider->set_value(0.0f);
      slider->object().set_shown(false);
    }
    overlay->set_shown(false);
  }
}

Sequence GamePlay_UI_Handler_B::success_delay() {
  show(GoodJobPanel, true);
  const std::string text = story;
  for (size_t at = 0; at < text.size();) {
    const size_t n = char_length(text, at);
    if (TextLabel* t = GoodJobText.get()) t->set_text(t->text() + text.substr(at, n));
    at += n;
    ++i;
    co_await real_seconds(kLetterSeconds);
  }
  if (size_t(i) == char_count(text)) {
    if (TextLabel* t = GoodJobText.get()) {
      t->object().set_shown(false);
      t->set_text("");
    }
    show(GoodJobPanel, false);
    close_pause();
    show(successPanel, true);
  }
}

Sequence GamePlay_UI_Handler_B::Loading_off() {
  co_await game_seconds(kLoadingHold);
  loading_fill_ = 0.0f;
  if (WidgetImage* bar = loadingimage.get()) bar->set_fill_amount(0.0f);
  loading = false;
  engine().set_audio_paused(false);
  show(loadingPanel, false);
  reload_active_scene();
}

void GamePlay_UI_Handler_B::close_pause() {
  // A verdict that lands while the hunt is paused (a bullet still in flight,
  // an animal's last bite) takes the pause panel's place: one panel, one
  // RESTART.
  paused_ = false;
  show(pausedPanel, false);
}

void GamePlay_UI_Handler_B::reload_active_scene() { engine().load_scene(engine().active_scene().name()); }

}  // namespace hs
