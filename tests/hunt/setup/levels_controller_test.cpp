// The level controller: the spawn draws, the templates by level, the
// mission sizing and the infrared view on game time.
#include <algorithm>
#include <set>

#include "hunt/setup/spawn_points.h"
#include "platform/core/random.h"
#include "state/progress_keys.h"
#include "tests/hunt/setup/setup_fixture.h"

namespace hs::test {
namespace {

// The order matters: the level index picks the entry, so level 3 takes "Elephant" and level 12
// takes "Lion2". With thirteen names the tested levels 13 and 14 wrap round to entries 0 and 1,
// "Stag" and "Bear".
const std::vector<std::string> kThirteen = {"Stag", "Bear", "Deer", "Elephant", "Boar", "Hippo", "Lion",
                                            "Rhinoceros", "Zebra", "Wolf", "Rhinoceros2", "Hippo2", "Lion2"};

TEST(SpawnDraw, ATakenDrawMovesToTheNextFreePointFurtherDown) {
  struct Case {
    // In this list 1 marks a taken point and 0 a free one; the range bounds the first draw to the
    // indices below it, and the set holds exactly the results that may come out.
    std::vector<int32_t> taken;
    int range;
    std::set<int> allowed;
  };
  const Case cases[] = {
      {{1, 1, 1, 1, 0, 0}, 4, {4}},           // every near point taken: the scan leaves the first four
      {{0, 1, 1, 1, 0, 0}, 4, {0, 4}},        // a draw of 1..3 moves on to 4
      {{1, 0, 1, 0}, 4, {1, 3}},
      {{1, 1, 1, 0}, 2, {3}},                 // drawn among two, found beyond them
      {{0, 0, 0, 0, 0, 0}, 4, {0, 1, 2, 3}},  // a free first draw is kept
  };
  for (const Case& c : cases) {
    Random random(3);
    std::set<int> seen;
    for (int trial = 0; trial < 200; ++trial) {
      // Each trial needs a fresh copy, because the draw marks the point it returns in the list it
      // is given. Without it the second trial would start with one more point taken and the
      // allowed set would no longer hold.
      auto taken = c.taken;
      const int got = draw_spawn_point(random, taken, c.range);
      seen.insert(got);
      // The lower bound comes first so that a result of -1 stops before it is used as an index.
      ASSERT_TRUE(got >= 0 && taken[size_t(got)] == 1);
    }
    // Equality checks both directions: no index outside the set came out, and each index inside it
    // turned up at least once in the 200 trials. The fixed seed makes that repeatable.
    EXPECT_EQ(seen, c.allowed);
  }
  Random random(3);
  std::vector<int32_t> full{1, 1, 1};
  EXPECT_EQ(draw_spawn_point(random, full, 3), -1) << "no free point: no endless draw";
  // An empty list with a range of 4 must also give -1, so the range may be larger than the list
  // without the draw reading past its end.
  std::vector<int32_t> none;
  EXPECT_EQ(draw_spawn_point(random, none, 4), -1);
}

class LevelsController : public SetupTest {};

TEST_F(LevelsController, Level3DrawsItsTwoTargetsOnDistinctPointsStartingAmongTheFirstFour) {
  std::set<int> second_points;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    // The seed is set before the controller is built, since the draws happen in the frame that
    // controller_for runs.
    engine.random().seed(seed);
    engine.open_empty_scene("Hunt");
    // Entry 3 is the one count of 2 in the list, so a total of 2 shows that the level index
    // selects the count.
    controller_for(3, 6, kThirteen, {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    ASSERT_EQ(controller->Total_TargetCount, 2);
    const auto taken = points_taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_LE(taken[0], 3) << "the first draw is among points 0 to 3";
    // Both draws start among points 0 to 3 and just one point is taken by then. A second draw of
    // 3, when 3 is taken, therefore ends on 4, and point 5 is out of reach.
    EXPECT_LE(taken[1], 4) << "a taken draw moves one point down at most here";
    second_points.insert(taken[1]);
    EXPECT_EQ(std::count(controller->isallocated.begin(), controller->isallocated.end(), 1), 2);
    EXPECT_EQ(controller->Animals[0]->name(), "Elephant");
  }
  EXPECT_TRUE(second_points.count(4)) << "over sixty seeds a second draw of a taken point 3 moves to point 4";
}

TEST_F(LevelsController, Level9PutsThreeTargetsOnThreePoints) {
  controller_for(9, 3, kThirteen, std::vector<int32_t>(15, 3));
  // The fixture gives level i a limit of 60 + i seconds, hence 69 for level 9.
  EXPECT_EQ(timer->time, 69.0f);
  auto taken = points_taken();
  // Which target gets which point depends on the draws, so the points are sorted before they are
  // compared. As many targets as points means that each point is used once.
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(controller->isallocated, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(controller->RandomPostions.size(), 3u);
  EXPECT_EQ(controller->PlayerPostions.size(), 1u);
}

TEST_F(LevelsController, TheTemplateFollowsTheLevelAndLevel13LogsEachDraw) {
  struct Case {
    int level;
    std::string animal;
    int log_lines;
  };
  // Level 12 uses the last template, 13 and 14 are past the end of the thirteen, and 0 is the
  // plain start. Two targets at two log lines per draw give the four lines of level 13.
  for (const Case& c : {Case{12, "Lion2", 0}, Case{13, "Stag", 4}, Case{14, "Bear", 0}, Case{0, "Stag", 0}}) {
    SCOPED_TRACE(c.level);
    engine.open_empty_scene("Hunt");
    // Emptying the event queue here keeps events from the previous case out of the line count
    // below.
    engine.events().drain();
    controller_for(c.level, 6, kThirteen, std::vector<int32_t>(15, 2));
    ASSERT_EQ(controller->Animals.size(), 2u);
    for (auto& a : controller->Animals) EXPECT_EQ(a->name(), c.animal);
    std::vector<std::string> lines;
    for (auto& e : engine.events().drain())
      if (e.kind == "log") lines.push_back(e.value);
    ASSERT_EQ(int(lines.size()), c.log_lines);
    if (c.log_lines) {
      // A prefix test: rfind from position 0 matches at the start or not at all. The rest of the
      // line is left unchecked.
      EXPECT_EQ(lines[0].rfind("temp index ", 0), 0u);
      EXPECT_EQ(lines[1], "Animals");
    }
    // The organ lists are refreshed after each copy: both targets' organs.
    EXPECT_EQ(controller->AnimalBrain.size(), 2u);
  }
}

TEST_F(LevelsController, MoreTargetsThanPointsLeaveTheRestUnspawned) {
  controller_for(7, 2, kThirteen, std::vector<int32_t>(15, 5));
  EXPECT_EQ(controller->Animals.size(), 5u);
  // The list keeps its five slots and the three that found no point stay null, so code that walks
  // Animals has to test each entry.
  EXPECT_EQ(std::count_if(controller->Animals.begin(), controller->Animals.end(), [](auto& a) { return bool(a); }), 2);
}

TEST_F(LevelsController, AMissionLevelSizesItsListFromTheNamedLayoutAndSpawnsNothingItself) {
  Object& manager_obj = engine.create_object("LevelManager");
  auto& manager = manager_obj.add<Level_Managerss_MQ>();
  for (int m = 0; m < 15; ++m) {
    Object& layout = engine.create_object("Mission" + std::to_string(m), &manager_obj);
    layout.set_shown(false);
    auto& mission = layout.add<MissionController>();
    // Each layout gets a different total, so the 15 read back below can come from layout 5 alone
    // (10 + 5).
    mission.Total_TargetCount = 10 + m;
    manager.levels.push_back(layout.ref());
  }
  manager.index = 5;
  // The count list has 15 entries and level 20 lies beyond it; the size must come from the layout
  // instead.
  controller_for(20, 6, kThirteen, std::vector<int32_t>(15, 2));
  EXPECT_EQ(controller->Total_TargetCount, 15);
  ASSERT_EQ(controller->Animals.size(), 15u);
  for (auto& a : controller->Animals) EXPECT_FALSE(a);
  EXPECT_TRUE(manager.levels[5]->shown_self()) << "level 20 shows layout 5";
  EXPECT_EQ(controller->level_time(20), 80.0f);
  EXPECT_EQ(timer->time, 80.0f) << "the hunt timer starts from the level's limit";
}

TEST_F(LevelsController, TheInfraredViewLastsFifteenSecondsOfGameTime) {
  controller_for(13, 6, kThirteen, std::vector<int32_t>(15, 2));
  controller->Infra_Active(button);
  EXPECT_EQ(store->read_int(keys::kPressed), 1);
  EXPECT_FLOAT_EQ(bar->fill_amount(), 1.0f);
  EXPECT_FALSE(button->interactable());
  EXPECT_TRUE(filter->enabled());
  EXPECT_TRUE(animal_camera->enabled());
  EXPECT_FALSE(renderer->atmosphere().fog);
  // The pointers are compared, so the look must carry the shared infrared material itself and not
  // an equal copy.
  for (auto& a : controller->Animals) EXPECT_EQ(a->child(0)->get<MeshVisual>()->material(), infrared);
  for (auto* organs : {&controller->AnimalBrain, &controller->AnimalHeart, &controller->AnimalLungs})
    for (auto& o : *organs) EXPECT_TRUE(o->child(0)->shown_self());

  advance_game(7.5);
  EXPECT_TRUE(controller->infrared_on());
  EXPECT_NEAR(bar->fill_amount(), 0.5f, 0.02f);
  // 7.5 + 7.6 = 15.1 s, just past the 15 s limit, so rounding in the frame steps cannot leave the
  // view on.
  advance_game(7.6);
  EXPECT_FALSE(controller->infrared_on());
  EXPECT_FLOAT_EQ(controller->infraTime, 15.0f);
  EXPECT_TRUE(button->interactable());
  EXPECT_FALSE(filter->enabled());
  EXPECT_FALSE(animal_camera->enabled());
  EXPECT_TRUE(renderer->atmosphere().fog);
  for (auto& a : controller->Animals) EXPECT_EQ(a->child(0)->get<MeshVisual>()->material(), normal);
  for (auto& o : controller->AnimalBrain) EXPECT_TRUE(o->child(0)->shown_self()) << "the markers stay on";

  // It can be used again in the same hunt.
  controller->Infra_Active(button);
  EXPECT_TRUE(controller->infrared_on());
}

TEST_F(LevelsController, APauseAllButStopsTheInfraredClock) {
  controller_for(14, 6, kThirteen, std::vector<int32_t>(15, 2));
  controller->Infra_Active(button);
  advance_game(5.0);
  engine.clock().set_time_scale(0.001);
  // A fixed number of frames is run because advance_game waits on game time. At scale 0.001 these
  // 1200 frames add about 0.02 s of it, so the clock stays near 15 - 5 = 10.
  for (int i = 0; i < 60 * 20; ++i) frames(1);  // twenty seconds of real time paused
  EXPECT_TRUE(controller->infrared_on());
  EXPECT_NEAR(controller->infraTime, 10.0f, 0.05f);
  engine.clock().set_time_scale(1.0);
  advance_game(10.1);
  EXPECT_FALSE(controller->infrared_on());
}

TEST_F(LevelsController, WithNoTargetsTheInfraredViewChangesNothing) {
  controller_for(13, 6, kThirteen, std::vector<int32_t>(15, 0));
  EXPECT_TRUE(controller->Animals.empty());
  // The view needs at least one target to switch: with an empty list the filter stays off and the
  // fog stays on.
  controller->Infra_Active(button);
  EXPECT_FALSE(filter->enabled());
  EXPECT_TRUE(renderer->atmosphere().fog);
}

TEST_F(LevelsController, ActiveMainPlayerStandsThePlayerOnTheFirstPosition) {
  controller_for(2, 6, kThirteen, std::vector<int32_t>(15, 1));
  Object& player = engine.create_object("Player");
  player.set_shown(false);
  // The call goes by name with the player as its argument, so the registered name has to stay in
  // step with this string.
  controller->call("ActiveMainPlayer", Value(player.ref()));
  EXPECT_TRUE(player.shown_self());
  EXPECT_EQ(player.transform().position(), controller->PlayerPostions[0]->transform().position());
}

}  // namespace
}  // namespace hs::test
