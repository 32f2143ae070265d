// The hunt screen controller: the rifle shown, the counter, the level's
// verdict on standard, organ and mission levels, the buttons that leave or
// hold the hunt, and the hit message.
#include <gtest/gtest.h>

#include <string>

#include "hunt/screen/loading_on_next.h"
#include "tests/hunt/screen/screen_fixture.h"

namespace hs::test {
namespace {

using ScreenController = ScreenTest;

// The rifles are numbered from zero, so choice 1 must show the middle entry of each of the three
// lists and hide its neighbours. The "0/2" comes from build's default table, which asks two kills
// of every level.
TEST_F(ScreenController, CreationShowsTheChosenRifleTheCanvasAndThePopupAndTheCounterFollowsTheKills) {
  // build() ends by showing the screen's root and running a frame, so whatever the creation reads
  // has to be set before it.
  statics::Guns_Selection_MQ::g_no = 1;
  build(3);
  EXPECT_EQ(statics::GamePlay_UI_Handler_B::instance.get(), screen);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(shown(screen->GunsModel[size_t(k)]), k == 1);
    EXPECT_EQ(shown(screen->GunsBolt[size_t(k)]), k == 1);
    EXPECT_EQ(shown(screen->DummyGuns[size_t(k)]), k == 1);
  }
  EXPECT_TRUE(shown(screen->UICanvas));
  EXPECT_TRUE(shown(screen->ObjectivePanel));
  EXPECT_EQ(screen->HuntedAnimal->text(), "0/2");
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), TimerF::kHeldScale) << "the timer holds the hunt until the briefing";

  start_hunt();
  EXPECT_TRUE(GlobalScripts::GameStarted);
  EXPECT_FALSE(GlobalScripts::timeOver);
  EXPECT_FALSE(shown(screen->ObjectivePanel));
  // kill() raises the shared count and asks for the verdict at once, but the counter's text is
  // read only after a frame has run.
  kill();
  frames(1);
  EXPECT_EQ(screen->HuntedAnimal->text(), "1/2");
  EXPECT_FALSE(shown(screen->successPanel)) << "one kill of two completes nothing";
  EXPECT_TRUE(GlobalScripts::GameStarted);
}

// Two clocks run side by side here. The story and the success panel follow real time, while the
// unlock and the change of time scale follow game time, so the test moves each clock by itself and
// checks that the other half has not happened yet.
TEST_F(ScreenController, AWonStandardLevelTypesTheStoryShowsSuccessAndOpensTheNextLevelOnce) {
  GlobalScripts::CurrLevelIndex = 2;
  statics::Game_Controller_MQ::Forest = true;
  store->write_int("Unlocked", 2);
  // Every level but this one asks two kills. A single kill can then win only if the screen reads
  // the entry of the current level.
  std::vector<int32_t> kills(30, 2);
  kills[2] = 1;
  build(2, kills);
  start_hunt();
  kill();
  EXPECT_FALSE(GlobalScripts::GameStarted);
  EXPECT_TRUE(GlobalScripts::timeOver) << "the clock stops at once";
  EXPECT_TRUE(shown(screen->GoodJobPanel));
  EXPECT_EQ(screen->GoodJobText->text(), "G");
  // The first letter stands at once and the others follow at 0.125, 0.25 and 0.375 s, so 0.15 s
  // shows two of them.
  advance_real(0.15);
  EXPECT_EQ(screen->GoodJobText->text(), "GO") << "one letter per 0.125 s of real time";
  // This makes 0.55 s in all. The four letters take 4 x 0.125 = 0.5 s, after which the story
  // clears its text and gives way to the success panel.
  advance_real(0.4);
  EXPECT_TRUE(shown(screen->successPanel));
  EXPECT_FALSE(shown(screen->GoodJobPanel));
  EXPECT_FALSE(screen->GoodJobText->object().shown_self());
  EXPECT_EQ(screen->GoodJobText->text(), "");
  EXPECT_EQ(store->read_int("Unlocked"), 2) << "the unlock waits 3 s of game time";
  advance_game(3.0);
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), GamePlay_UI_Handler_B::kCompletedScale);
  EXPECT_EQ(store->read_int("Unlocked"), 3);
  EXPECT_EQ(store->read_int("Pressed"), 1);
  EXPECT_FALSE(shown(screen->failedPanel));

  // A late second kill neither types a second story nor raises the key again.
  kill();
  // Both waits are run through again in full, so a second story or a second unlock would have had
  // time to show itself.
  advance_real(1.0);
  advance_game(3.0);
  // Four is the length of the fixture's story "GOOD"; a story typed twice would have raised the
  // count to eight.
  EXPECT_EQ(screen->typed_letters(), 4);
  EXPECT_EQ(store->read_int("Unlocked"), 3);
}

// The success panel shows on real time before the verdict's 3 s of game
// time: leaving by any of its buttons then still opens the next level.
class LeavingAWin : public ScreenTest, public ::testing::WithParamInterface<const char*> {};

// The parameter is the name of the button's operation, and call() finds the method by that name.
// The three buttons therefore share one body, and the failing name shows in the test's parameter.
TEST_P(LeavingAWin, BeforeTheVerdictStillOpensTheNextLevel) {
  statics::Game_Controller_MQ::Forest = true;
  store->write_int("Unlocked", 2);
  std::vector<int32_t> kills(30, 2);
  kills[2] = 1;
  build(2, kills);
  start_hunt();
  kill();
  // One real second is more than the story's 0.5 s and less than the verdict's 3 s, which puts the
  // test inside the gap between the two.
  advance_real(1.0);
  // These two are assertions that stop the test: if the panel were missing or the unlock already
  // made, the button press below would prove nothing.
  ASSERT_TRUE(shown(screen->successPanel));
  ASSERT_EQ(store->read_int("Unlocked"), 2);
  screen->call(GetParam());
  EXPECT_EQ(store->read_int("Unlocked"), 3);
  EXPECT_EQ(store->read_int("Pressed"), 1);
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), 1.0) << "the next scene starts at its own pace";
}

INSTANTIATE_TEST_SUITE_P(SuccessPanelButtons, LeavingAWin,
                         ::testing::Values("OnTapHome", "OnTapNext", "OnTapRestart_Success"));

// The organ levels (and the missions that reuse their kills) judge the last shot.
struct OrganCase {
  // An index into the 30-entry kills and organs tables, counted from zero, so 29 is the last
  // level.
  int level;
  // What the last shot passed through. More than one may be set, and none set means a plain body
  // shot.
  bool brain, heart, lungs;
  bool won;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of
// OrganCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OrganCase& c, std::ostream* os) {
  *os << "level " << c.level << ", last shot:" << (c.brain ? " brain" : "") << (c.heart ? " heart" : "")
      << (c.lungs ? " lungs" : "") << (c.brain || c.heart || c.lungs ? "" : " body") << (c.won ? ", won" : ", failed");
}

class OrganLevels : public ScreenTest, public ::testing::WithParamInterface<OrganCase> {};

TEST_P(OrganLevels, TheLastShotDecidesWonOrFailedAndOnlyAWinOpensTheNextLevel) {
  const OrganCase c = GetParam();
  statics::Game_Controller_MQ::Forest = true;
  // The store starts at the level being played, so a win has exactly one step to make and a
  // failure must leave the number alone.
  store->write_int("Unlocked", c.level);
  build(c.level, std::vector<int32_t>(30, 1));
  start_hunt();
  // The fixture's rifle is disabled and raises no scope by itself. The overlay is shown by hand so
  // that there is something to put away.
  gun->crossHairOwnUse[0]->set_shown(true);
  // The flags have to stand before kill(), which asks for the verdict in the same call.
  last_shot(c.brain, c.heart, c.lungs);
  kill();
  // Just past the 1.5 s after which a wrong organ puts the scope away, and well before the 3 s of
  // the failed panel.
  advance_game(1.6);
  EXPECT_EQ(shown(gun->crossHairOwnUse[0]), c.won) << "a wrong organ puts the scope away";
  EXPECT_EQ(screen->level_failed(), !c.won);
  // 1.6 + 1.5 = 3.1 s of game time passes the verdict's 3 s. The real second after it leaves room
  // for whatever still runs on real time.
  advance_game(1.5);
  advance_real(1.0);
  EXPECT_EQ(shown(screen->failedPanel), !c.won);
  EXPECT_EQ(shown(screen->successPanel), c.won);
  if (!c.won) {
    EXPECT_EQ(fail_reason->text(), "WRONG ORGAN");
    EXPECT_TRUE(fail_organ->object().shown_self());
    // The missions reuse the organ levels 15 further on: 13 and 28 both leave 13 and want the
    // brain, while 14 and 29 leave 14 and want the heart.
    EXPECT_EQ(fail_organ->text(), std::string("THIS HUNT WANTS A ") + (c.level % 15 == 13 ? "BRAIN" : "HEART") + " SHOT");
  }
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(),
                   c.won ? GamePlay_UI_Handler_B::kCompletedScale : GamePlay_UI_Handler_B::kFailedScale);
  EXPECT_EQ(store->read_int("Unlocked"), c.won ? c.level + 1 : c.level) << "at most one step, and none for a failure";
}

// Each wanted organ appears with a hit and a miss. Brain with heart on level 13 shows that a
// further organ does not spoil a win, and the two missions show that the rule carries over to
// their levels.
INSTANTIATE_TEST_SUITE_P(ScreenController, OrganLevels,
                         ::testing::Values(OrganCase{13, true, false, false, true},   // brain only
                                           OrganCase{13, false, false, false, false},  // body shot
                                           OrganCase{13, true, true, false, true},     // brain with heart
                                           OrganCase{14, false, true, false, true},    // heart
                                           OrganCase{14, true, false, true, false},    // not the heart
                                           OrganCase{28, false, false, true, false},   // mission on the brain level
                                           OrganCase{29, false, true, false, true}),  // mission on the heart level
                         [](const ::testing::TestParamInfo<OrganCase>& p) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ within the suite. Level and organs together are enough for
                           // that, as in Level13BrainHeart and Level13Body.
                           const OrganCase& c = p.param;
                           std::string name = "Level" + std::to_string(c.level);
                           if (c.brain) name += "Brain";
                           if (c.heart) name += "Heart";
                           if (c.lungs) name += "Lungs";
                           if (!c.brain && !c.heart && !c.lungs) name += "Body";
                           return name;
                         });

// Level 13 wants the brain, so a lungs shot fails it. The steps of 1.4 and 0.2 s close in on the
// 1.5 s mark from both sides.
TEST_F(ScreenController, TheScopeOverlaysGoAfterOneAndAHalfSecondsOfAWrongOrgan) {
  build(13, std::vector<int32_t>(30, 1));
  start_hunt();
  // The second overlay is used here, the first in the organ cases and the third in the SliderOff
  // test, so between them the whole list of three is covered.
  gun->crossHairOwnUse[1]->set_shown(true);
  last_shot(false, false, true);
  kill();
  advance_game(1.4);
  EXPECT_TRUE(shown(gun->crossHairOwnUse[1]));
  advance_game(0.2);
  EXPECT_FALSE(shown(gun->crossHairOwnUse[1]));
  EXPECT_FALSE(shown(screen->failedPanel)) << "the failed panel comes at 3 s";
  EXPECT_FALSE(shown(screen->GoodJobPanel)) << "a failed level types no story";
}

TEST_F(ScreenController, AMissionCompletesOnTheKillsItsCounterShowsWithNoStory) {
  statics::Game_Controller_MQ::Forest = true;
  store->write_int("Unlocked", 17);
  // Nine kills everywhere else: a counter of "0/3" and a win on the third kill can come only from
  // entry 17.
  std::vector<int32_t> kills(30, 9);
  kills[17] = 3;
  build(17, kills);
  start_hunt();
  EXPECT_EQ(screen->HuntedAnimal->text(), "0/3") << "the counter shows what the mission needs";
  // Two of three must leave the hunt running, which guards against a verdict that comes one kill
  // early.
  kill(2);
  EXPECT_TRUE(GlobalScripts::GameStarted);
  kill();
  EXPECT_TRUE(GlobalScripts::timeOver);
  // On a standard level this real second would be enough for the story and the success panel. A
  // mission has neither yet, and its panel comes with the verdict after 3 s of game time.
  advance_real(1.0);
  EXPECT_FALSE(shown(screen->GoodJobPanel));
  EXPECT_EQ(screen->typed_letters(), 0);
  EXPECT_FALSE(shown(screen->successPanel));
  advance_game(3.0);
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), GamePlay_UI_Handler_B::kCompletedScale);
  EXPECT_EQ(store->read_int("Unlocked"), 18);
  EXPECT_TRUE(shown(screen->successPanel)) << "the mission's player is not left on a stopped hunt";
}

// The first outcome stands. Each half decides the level one way, then asks for the other outcome
// and expects no panel for it.
TEST_F(ScreenController, AFailedLevelCannotBeWonByALateKillNorAWonOneFailedAfterwards) {
  build(4, std::vector<int32_t>(30, 1));
  start_hunt();
  // Asked before and after the failure, so the true below is known to come from the failed level
  // and not from a claim left over by the start of the hunt.
  EXPECT_FALSE(engine->time().overruled(TimeClaim::kSlow));
  screen->Level_Failed();
  EXPECT_TRUE(shown(screen->failedPanel));
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), GamePlay_UI_Handler_B::kFailedScale);
  EXPECT_TRUE(engine->time().overruled(TimeClaim::kSlow));
  kill();
  advance_real(1.0);
  EXPECT_FALSE(shown(screen->GoodJobPanel));
  EXPECT_FALSE(shown(screen->successPanel));

  // And the other way round, on a fresh hunt.
  engine->open_empty_scene("Game_Play_MQ", 3);
  // The statics outlive the scene, so without this the first hunt's kill and failure would reach
  // into the second. build() then points the fixture at the new scene's objects.
  reset_game_state();
  build(4, std::vector<int32_t>(30, 1));
  start_hunt();
  kill();
  // The win's own panel is still to come at this moment, so it is the decided level that turns the
  // failure away, not a panel on the screen.
  screen->Level_Failed();
  EXPECT_FALSE(shown(screen->failedPanel));
}

struct NextCase {
  int level;
  // The level index expected after the tap. After the last level it stays where it was, since
  // there is nothing to move on to.
  int next;
  bool stays_in_hunt;
};

void PrintTo(const NextCase& c, std::ostream* os) {
  *os << "level " << c.level << " -> " << c.next << (c.stays_in_hunt ? " in the hunt" : " at the main menu");
}

class NextButton : public ScreenTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextButton, NextPlaysTheFollowingLevelOrAfterTheLastGoesToTheMainMenu) {
  const NextCase c = GetParam();
  build(c.level);
  start_hunt();
  // Two kills meet the fixture's default count, and the 3 s after them let the verdict change the
  // time scale, so the 1.0 expected after the tap is a real reset.
  kill(2);
  advance_game(3.0);
  screen->OnTapNext();
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), 1.0);
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 0);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.next);
  // The tap changes the index, the count and the time scale at once, but the new scene stands only
  // after the next frame.
  frames(1);
  EXPECT_EQ(engine->active_scene().name(), c.stays_in_hunt ? "Game_Play_MQ" : "MainMenu_MQ");
  // The fixture's own scene already bears the hunt's name, so the name alone cannot show a reload.
  // The root "Reloaded", which exists only in the hunt's file, can.
  EXPECT_EQ(reloaded(), c.stays_in_hunt);
}

// 14 to 15 crosses from the standard levels to the missions, 28 to 29 is the last step there is,
// and 29 has no level after it.
INSTANTIATE_TEST_SUITE_P(ScreenController, NextButton,
                         ::testing::Values(NextCase{14, 15, true}, NextCase{28, 29, true}, NextCase{29, 29, false}),
                         [](const ::testing::TestParamInfo<NextCase>& p) { return "Level" + std::to_string(p.param.level); });

TEST_F(ScreenController, TheNextLevelLoadingPanelPlaysTheNextLevelEightSecondsAfterItShows) {
  build(3);
  start_hunt();
  // The panel is made hidden and shown once its component is in place, because the eight seconds
  // are counted from the showing.
  make("NextLoading", nullptr, false).add<LoadingOnNext>().object().set_shown(true);
  advance_game(7.9);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 3);
  advance_game(0.2);
  frames(1);
  EXPECT_EQ(GlobalScripts::CurrLevelIndex, 4);
  EXPECT_TRUE(reloaded());
}

TEST_F(ScreenController, RestartFromAPanelShowsTheLoadingBarForEightSecondsThenReloads) {
  build(6);
  start_hunt();
  // One kill of two leaves the level undecided, so it can still fail, and makes the count 1, so
  // that the reset to 0 below can be seen.
  kill();
  screen->Level_Failed();
  screen->OnTapRestart();
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), 1.0);
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 0);
  EXPECT_FALSE(shown(screen->failedPanel));
  EXPECT_TRUE(shown(screen->loadingPanel));
  // Half of the bar's eight seconds, hence a fill of 4 / 8 = 0.5. The tolerance of 0.02 stands for
  // about ten frames.
  advance_game(4.0);
  EXPECT_NEAR(loading_bar->fill_amount(), 0.5f, 0.02f);
  EXPECT_TRUE(engine->audio_paused());
  // 8.1 s in all: the bar is full, but the reload waits until 8.5 s, which the next 0.5 s passes.
  advance_game(4.1);
  EXPECT_FALSE(screen->loading_now());
  EXPECT_FALSE(reloaded()) << "half a second more with the bar full";
  advance_game(0.5);
  frames(1);
  EXPECT_TRUE(reloaded());
  EXPECT_FALSE(engine->audio_paused());
}

TEST_F(ScreenController, RestartDuringTheStoryReloadsAndNoLateVerdictOrKillHoldsTheLoadingBar) {
  build(0, std::vector<int32_t>(30, 1));
  start_hunt();
  kill();  // the story types, the verdict waits
  // The kill has already decided the level, so this tap opens no pause. The restart has to clear
  // away the running story and the waiting verdict itself.
  screen->OnTapPause();
  screen->OnTapRestart();
  kill();  // a bullet still in flight lands while the bar fills
  EXPECT_FALSE(shown(screen->GoodJobPanel));
  // Far beyond the 3 s at which the verdict would have come, yet still short of the reload at 8.5
  // s, so the screen exists and can be asked.
  advance_game(8.0);
  EXPECT_FALSE(shown(screen->successPanel)) << "no late verdict behind the bar";
  advance_game(0.6);
  frames(1);
  // The reload has removed the old screen with its scene: only the clock is left to read.
  EXPECT_TRUE(reloaded());
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), 1.0);
}

TEST_F(ScreenController, ADeathBehindTheRestartLoadingBarNeitherFailsTheLevelNorStopsTheBar) {
  build(6);
  start_hunt();
  screen->OnTapPause();
  screen->OnTapRestart();
  const double start = engine->clock().game_time();
  // The hunter's death stops the clock: during the bar and during the half
  // second it holds full.
  for (double at : {1.0, 8.2}) {
    // The wait is bounded to nine seconds of frames. If the clock stayed stopped after the first
    // death, the loop would end and the test would fail instead of hanging. Reaching 8.2 s at all
    // shows that the bar set the clock going again.
    for (int i = 0; i < 9 * 60 && engine->clock().game_time() < start + at; ++i) frames(1);
    engine->clock().set_time_scale(0.0);
    screen->Level_Failed();
    EXPECT_FALSE(shown(screen->failedPanel)) << at;
  }
  for (int i = 0; i < 9 * 60 && !reloaded(); ++i) frames(1);
  EXPECT_TRUE(reloaded());
}

// The pause stands game time still: a kill made as it comes holds its
// verdict until the hunt resumes, and the verdict then shows alone.
TEST_F(ScreenController, AVerdictMadeAsThePauseComesWaitsForTheResume) {
  build(15, std::vector<int32_t>(30, 1));  // a mission: its success panel shows with the verdict
  start_hunt();
  screen->OnTapPause();
  kill();  // a bullet still in flight
  // Longer than the verdict's whole wait, but in real time only. Game time stands still under the
  // pause, so none of the wait is used up.
  advance_real(GamePlay_UI_Handler_B::kOutcomeDelay + 1.0);
  EXPECT_TRUE(shown(screen->pausedPanel));
  EXPECT_FALSE(shown(screen->successPanel));
  screen->OnTapResume();
  // The kill came during the pause, so the full delay is still ahead at the resume. The extra 0.1
  // s keeps the result from hanging on a single frame.
  advance_game(GamePlay_UI_Handler_B::kOutcomeDelay + 0.1);
  EXPECT_FALSE(shown(screen->pausedPanel));
  EXPECT_TRUE(shown(screen->successPanel));
}

TEST_F(ScreenController, AFailureThatLandsWhilePausedTakesThePausePanelsPlace) {
  build(6);
  start_hunt();
  screen->OnTapPause();
  screen->Level_Failed();  // the hunter's death from a bite already under way
  EXPECT_FALSE(shown(screen->pausedPanel));
  EXPECT_TRUE(shown(screen->failedPanel));
}

TEST_F(ScreenController, NoPauseOnceTheLevelIsDecided) {
  build(0, std::vector<int32_t>(30, 1));
  start_hunt();
  kill();
  screen->OnTapPause();
  EXPECT_FALSE(shown(screen->pausedPanel));
  EXPECT_FALSE(engine->time().overruled(TimeClaim::kSlow));
}

// With no panel on the screen the loading panel stays hidden too, but the restart keeps the same
// timing: 8 s of filling and half a second more, which 8.6 s passes.
TEST_F(ScreenController, RestartWithNoPanelShownFillsTheBarUnseenThenReloads) {
  build(6);
  start_hunt();
  screen->OnTapRestart();
  EXPECT_FALSE(shown(screen->loadingPanel));
  advance_game(8.6);
  frames(1);
  EXPECT_TRUE(reloaded());
}

TEST_F(ScreenController, PauseHoldsTheHuntResumeLetsItGoAndHomeLeavesForTheMenu) {
  build(0);
  start_hunt();
  screen->OnTapPause();
  EXPECT_FALSE(GlobalScripts::GameStarted);
  EXPECT_TRUE(engine->clock().paused()) << "a pause is a flag of its own, not a scale";
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), 1.0);
  EXPECT_TRUE(shown(screen->pausedPanel));
  EXPECT_TRUE(engine->time().overruled(TimeClaim::kSlow)) << "the rifle leaves a pause's scale alone";
  screen->OnTapResume();
  EXPECT_FALSE(engine->time().overruled(TimeClaim::kSlow));
  EXPECT_TRUE(GlobalScripts::GameStarted);
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), 1.0);
  EXPECT_FALSE(shown(screen->pausedPanel));

  // One kill of two: the level stays undecided, so the pause below still opens, and the count has
  // a value for Home to clear.
  kill();
  screen->OnTapPause();
  screen->OnTapHome();
  EXPECT_DOUBLE_EQ(engine->clock().time_scale(), 1.0);
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 0);
  frames(1);
  EXPECT_EQ(engine->active_scene().name(), "MainMenu_MQ");
}

// Unlike the restart from the other panels, this one has no loading bar to wait for: a single
// frame is enough for the new scene.
TEST_F(ScreenController, RestartFromTheSuccessPanelReloadsAtOnce) {
  build(0, std::vector<int32_t>(30, 1));
  start_hunt();
  kill();
  screen->OnTapRestart_Success();
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 0);
  frames(1);
  EXPECT_TRUE(reloaded());
}

struct HitCase {
  const char* operation;
  const char* text;
  // Which child of the hit text is shown: 0 is the body and 1 the head, in the order the fixture
  // makes them. With -1 no picture is shown and the text speaks instead.
  int picture;
  const char* coins;
};

TEST_F(ScreenController, EachScoreMessageShowsItsTextPictureAndCoinsForTwoAndAHalfSecondsThenAllOfItGoes) {
  build(0);
  const HitCase cases[] = {{"HeadShotScore", "", 1, "$100"},
                           {"BodyShotScore", "", 0, "$50"},
                           {"BrainShotScore", "BRAIN SHOT", -1, "$200"},
                           {"HeartShotScore", "HEART SHOT", -1, "$100"},
                           {"LungsShotScore", "LUNGS SHOT", -1, "$150"}};
  // start_hunt() is not called here, so the timer's hold would still slow the clock and stretch
  // every wait measured in game time.
  engine->clock().set_time_scale(1.0);
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.operation);
    ASSERT_TRUE(screen->call(c.operation));
    EXPECT_TRUE(hit_text->object().shown_self());
    EXPECT_TRUE(score_text->object().shown_self());
    EXPECT_EQ(hit_text->text(), c.text);
    EXPECT_EQ(score_text->text(), c.coins);
    // A picture of -1 equals no index, so for the three organ messages this checks that all five
    // are hidden.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(hit_text->object().child(size_t(k))->shown_self(), k == c.picture) << k;
    // 2.4 s and then 0.2 s more stand on both sides of the 2.5 s a message lasts. Each case ends
    // with everything hidden, so the next starts from a clean screen.
    advance_game(2.4);
    EXPECT_TRUE(hit_text->object().shown_self());
    advance_game(0.2);
    EXPECT_FALSE(hit_text->object().shown_self());
    EXPECT_FALSE(score_text->object().shown_self());
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(hit_text->object().child(size_t(k))->shown_self()) << "picture " << k;
  }
  EXPECT_TRUE(logged("bodyshot1"));
  EXPECT_TRUE(logged("bodyshot2"));
  EXPECT_TRUE(logged("bodyshot3"));
}

// At a scale of 0.01 three real seconds are 0.03 s of game time. A wait on game time would leave
// the overlay shown at the end of this test.
TEST_F(ScreenController, SliderOffPutsAwayTheScopeThreeRealSecondsAfterAKill) {
  build(0);
  engine->clock().set_time_scale(0.01);  // bullet time does not stretch it
  gun->crossHairOwnUse[2]->set_shown(true);
  slider->set_value(2.0f);
  // SliderOff() is a sequence that runs across frames, so it is handed to the screen to be stepped
  // instead of being called for its effect.
  screen->start_sequence(screen->SliderOff());
  advance_real(2.9);
  EXPECT_TRUE(shown(gun->crossHairOwnUse[2]));
  advance_real(0.2);
  EXPECT_FALSE(shown(gun->crossHairOwnUse[2]));
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_FALSE(slider->object().shown_self());
}

}  // namespace
}  // namespace hs::test
