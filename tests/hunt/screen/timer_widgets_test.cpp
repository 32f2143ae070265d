// The hunt timer, the tutorial and the small widgets of the hunt screen.
#include <gtest/gtest.h>

#include "hunt/screen/rewarded_video.h"
#include "hunt/screen/screen_widgets.h"
#include "tests/hunt/screen/screen_fixture.h"

namespace hs::test {
namespace {

using HuntTimer = ScreenTest;
using Tutorial = ScreenTest;
using ScreenWidgets = ScreenTest;

// The time is rounded to whole seconds before it is split into minutes and seconds. 119.7 becomes
// 120 and reads "2:00", and 59.6 becomes 60 and reads "1:00", never "0:60". A time just below zero
// reads "0:00" without a sign.
TEST(TimerText, TheTimeRoundedToASecondReadsMinutesAndTwoDigitSeconds) {
  const struct {
    float time;
    const char* text;
  } cases[] = {{75.0f, "1:15"}, {65.0f, "1:05"}, {119.7f, "2:00"}, {245.0f, "4:05"}, {59.6f, "1:00"},
               {59.4f, "0:59"}, {9.4f, "0:09"}, {0.4f, "0:00"}, {-0.3f, "0:00"}, {300.0f, "5:00"}};
  for (const auto& c : cases) EXPECT_EQ(TimerF::clock_text(c.time), c.text) << c.time;
}

TEST_F(HuntTimer, ItWaitsForTheObjectivePopupThenCountsDownInGameTimeAndHoldsOnPause) {
  build(0);
  EXPECT_EQ(statics::TimerF::timemanager.get(), timer);
  EXPECT_FLOAT_EQ(timer->time, TimerF::kProvisionalSeconds);
  timer->time = 75.0f;  // as the level controller writes it
  // Drops the holds on the clock but leaves the popup open, which start_hunt() would have closed.
  // What keeps the timer still below is then the popup alone, not a stopped clock.
  engine->time().reset();
  frames(30);
  EXPECT_FLOAT_EQ(timer->time, 75.0f) << "nothing runs before OK";
  // The text was set at creation from the provisional 300 s and is not written again until the
  // timer runs, so it does not yet show the 75.
  EXPECT_EQ(timer_text->text(), "5:00") << "the clock shows what it started with";

  screen->OnObjectiveOk();
  frames(1);
  EXPECT_EQ(timer_text->text(), "1:15") << "the first running frame shows the time it started from";
  advance_game(5.0);
  const float before_pause = timer->time;
  // 75 - 5 = 70, with a tolerance of three frames for where the steps happen to fall.
  EXPECT_NEAR(before_pause, 70.0f, 0.05f);
  screen->OnTapPause();
  advance_real(10.0);
  EXPECT_FLOAT_EQ(timer->time, before_pause);
  screen->OnTapResume();
  advance_game(1.0);
  EXPECT_NEAR(timer->time, before_pause - 1.0f, 0.05f);
}

TEST_F(HuntTimer, TheTextTurnsRedInTheFrameTheTimeFallsBelowTenAndTimeOutFailsTheLevelOnce) {
  build(0);
  start_hunt();
  // One and a half frames above the limit: the first frame leaves 10 s plus half a frame, the
  // second 10 s less half a frame. Staying half a frame away keeps float rounding from choosing
  // the colour.
  timer->time = 10.0f + 1.5f * float(kDt);
  frames(1);
  EXPECT_NE(timer_text->color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)) << "half a frame above 10 s is not below 10";
  frames(1);
  EXPECT_EQ(timer_text->color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  advance_game(10.0);
  EXPECT_TRUE(GlobalScripts::timeOver);
  EXPECT_TRUE(GlobalScripts::GameStarted) << "a time-out leaves the started flag as it was";
  EXPECT_TRUE(shown(timer->Timeup));
  EXPECT_TRUE(shown(screen->failedPanel));
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), GamePlay_UI_Handler_B::kFailedScale);

  const float left = timer->time;
  // The panel is put away by hand, so a second failure would show itself by bringing it back.
  screen->failedPanel->set_shown(false);
  advance_real(3.0);
  EXPECT_FALSE(shown(screen->failedPanel)) << "the level fails once";
  EXPECT_FLOAT_EQ(timer->time, left) << "nothing more is counted";
}

TEST_F(HuntTimer, AWinWithThreeSecondsLeftStopsTheClockForGood) {
  build(1, std::vector<int32_t>(30, 1));
  start_hunt();
  timer->time = 3.0f;
  frames(1);
  kill();
  // Twice the time that was left. The one frame run before the kill takes 3.0 to about 2.98, so
  // anything above 2.9 means that nothing was counted after the win.
  advance_game(6.0);
  EXPECT_GT(timer->time, 2.9f);
  EXPECT_FALSE(shown(timer->Timeup));
  EXPECT_FALSE(shown(screen->failedPanel));
}

TEST_F(Tutorial, TheFirstHuntShowsTheFiveHintsOnRealTimeAndNeverAgain) {
  build(0);
  EXPECT_TRUE(shown(tutorial->TutorialObjects[0]));
  start_hunt();
  engine->time().set_paused(true);  // a pause does not hold the tutorial
  // Turns the five hints into one string, with a digit for a shown hint and a dash for a hidden
  // one. "-12--" says that the second and third are on together and the others off.
  auto hints = [&] {
    std::string on;
    for (int k = 0; k < 5; ++k) on += shown(tutorial->TutorialObjects[size_t(k)]) ? char('0' + k) : '-';
    return on;
  };
  // The hints change at 5, 10, 15 and 20 s. After 4.9 and 0.2 s the test stands at 5.1 s, and each
  // further step of 5 s lands just behind the next change.
  advance_real(4.9);
  EXPECT_EQ(hints(), "0----");
  advance_real(0.2);
  EXPECT_EQ(hints(), "-12--");
  advance_real(5.0);
  EXPECT_EQ(hints(), "---3-");
  advance_real(5.0);
  EXPECT_EQ(hints(), "----4");
  // The flag is written when the last hint goes, not before, so the hints are still marked as
  // unseen here.
  EXPECT_EQ(store->read_int("Tutorial"), 0);
  advance_real(5.0);
  EXPECT_EQ(hints(), "-----");
  EXPECT_EQ(store->read_int("Tutorial"), 1);

  // The next hunt: no hint, and OK starts nothing.
  engine->open_empty_scene("Game_Play_MQ", 3);
  // This clears the statics but not the progress store. The "Tutorial" value of 1 kept there is
  // what holds the hints back in the second hunt.
  reset_game_state();
  build(0);
  EXPECT_FALSE(shown(tutorial->TutorialObjects[0]));
  start_hunt();
  advance_real(6.0);
  EXPECT_EQ(hints(), "-----");
}

TEST_F(ScreenWidgets, FillBarsFillOnGameTimeAndTheClosingOneSwitchesItsPanelOff) {
  build(0);
  // build() leaves the timer holding the clock, and both bars fill on game time, so the holds are
  // dropped first.
  engine->time().reset();
  Object& panel = make("Panel");
  Object& other = make("Other");
  auto& closing = panel.add<fillimage>();
  auto& bar = make("Bar", &panel).add<WidgetImage>();
  bar.set_fill_amount(0.0f);
  closing.image = Ref<WidgetImage>(&bar);
  // This object is not a child of the panel, so it can go only through the list, not along with
  // the panel.
  closing.ItemsToDisable = {other.ref()};
  auto& filler = make("Filler").add<fillerimg>();
  auto& filler_bar = make("FillerBar").add<WidgetImage>();
  filler_bar.set_fill_amount(0.0f);
  filler.img = Ref<WidgetImage>(&filler_bar);

  // The plain bar takes 6 s and the closing one 8 s: 3 / 6 = 0.5 and 3 / 8 = 0.375.
  advance_game(3.0);
  EXPECT_NEAR(filler_bar.fill_amount(), 0.5f, 0.01f);
  EXPECT_NEAR(bar.fill_amount(), 0.375f, 0.01f);
  // 8.05 s in all, just past the closing bar's end. That bar empties itself again for the next
  // showing, while the plain one stays full.
  advance_game(5.05);
  EXPECT_FLOAT_EQ(filler_bar.fill_amount(), 1.0f);
  EXPECT_FALSE(panel.shown_self());
  EXPECT_FALSE(other.shown_self());
  EXPECT_FLOAT_EQ(bar.fill_amount(), 0.0f);
  EXPECT_TRUE(logged("item false"));
}

TEST_F(ScreenWidgets, ASelfClosingPanelClosesFiveSecondsAfterEachShowing) {
  build(0);
  engine->time().reset();
  Object& panel = make("Panel", nullptr, false);
  panel.add<OnenableSlider>();
  // The second round shows that the wait starts anew with each showing and is not used up by the
  // first.
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    panel.set_shown(true);
    advance_game(4.9);
    EXPECT_TRUE(panel.shown_self());
    advance_game(0.2);
    EXPECT_FALSE(panel.shown_self());
  }
}

TEST_F(ScreenWidgets, OutcomePanelsSwitchTheirExtrasOnAndTheRewardedButtonsAskForAVideo) {
  build(0);
  Object& panel = make("FailedPanel", nullptr, false);
  Object& ads = make("Ads", nullptr, false);
  Object& extra = make("Extra", nullptr, false);
  auto& fail = panel.add<onEnableFail>();
  fail.ADS = ads.ref();
  fail.ItemstoDisable = {extra.ref()};
  // A frame with the panel still hidden: the extras must wait for the showing and not come on when
  // the scene starts.
  frames(1);
  EXPECT_FALSE(ads.shown_self());
  panel.set_shown(true);
  frames(1);
  EXPECT_TRUE(ads.shown_self());
  EXPECT_TRUE(extra.shown_self());

  auto& video = make("Reward").add<RewardedVideo>();
  // Empties the queue so that the count below holds nothing but the two requests made next.
  engine->events().drain();
  video.OnShowRewardedVideo();
  video.OnShowRewardedVideoCoins();
  int rewarded = 0;
  // The comparison is true or false and adds 1 or 0, so this counts the matching events.
  for (const GameEvent& e : engine->events().pending()) rewarded += e.kind == "ad" && e.value == "rewarded";
  EXPECT_EQ(rewarded, 2);
  EXPECT_EQ(store->read_int("Coins"), 0) << "a video grants nothing";
}

}  // namespace
}  // namespace hs::test
