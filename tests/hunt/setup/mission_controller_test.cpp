// The mission set-up: its group on distinct spawn points, the objects it
// switches afterwards, and the counts that spawn nothing.
#include <algorithm>
#include <set>

#include "tests/hunt/setup/setup_fixture.h"

namespace hs::test {
namespace {

// Builds a mission layout under a hidden root and starts it with one frame. The references and
// pointers it hands out belong to the current scene, so a test that opens a new scene must call
// layout again before it uses them.
class Mission : public SetupTest {
 protected:
  MissionController& layout(int spawns, int32_t total, std::vector<int32_t> counts,
                            const std::vector<std::string>& kinds) {
    Object& root = engine.create_object("Mission");
    // The root stays hidden until every field is filled, because showing it lets the set-up run,
    // and that reads the roots, counts and templates.
    root.set_shown(false);
    auto& m = root.add<MissionController>();
    m.Targets_Root = points("SpawnPoints", spawns, &root).ref();
    m.Player_Root = points("PlayerPositions", 1, &root).ref();
    m.Total_TargetCount = total;
    m.TargetCount = std::move(counts);
    for (auto& k : kinds) m.TargetsObject.push_back(target_template(k).ref());
    Object& on = engine.create_object("ShownAfter", &root);
    // One object starts hidden and the other shown, so both switches are visible as a change.
    on.set_shown(false);
    Object& off = engine.create_object("HiddenAfter", &root);
    m.EnableObjects = {on.ref()};
    m.DisableObjects = {off.ref()};
    enable = &on;
    disable = &off;
    root.set_shown(true);
    frames(1);
    return m;
  }
  std::vector<std::string> names(const MissionController& m) const {
    std::vector<std::string> out;
    // Entries are used without a null test, which relies on spawned() holding just the animals
    // that were placed.
    for (auto& a : m.spawned()) out.push_back(a->name());
    return out;
  }
  Object* enable = nullptr;
  Object* disable = nullptr;
};

TEST_F(Mission, AGroupOfThreeKindsStandsOnDistinctPoints) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    engine.random().seed(seed);
    engine.open_empty_scene("Hunt");
    auto& m = layout(6, 4, {2, 1, 1}, {"Pig", "Deer", "Boar"});
    EXPECT_EQ(statics::MissionController::instance.get(), &m);
    // The counts 2 + 1 + 1 match the total of 4, and the animals are listed in the order of their
    // kinds.
    EXPECT_EQ(names(m), (std::vector<std::string>{"Pig", "Pig", "Deer", "Boar"}));
    std::set<float> xs;
    // Spawn points lie 10 apart along x, so four different x values mean four different points.
    for (auto& a : m.spawned()) xs.insert(a->transform().position().x);
    EXPECT_EQ(xs.size(), 4u);
    EXPECT_EQ(std::count(m.isallocated.begin(), m.isallocated.end(), 1), 4);
    EXPECT_TRUE(enable->shown_self());
    EXPECT_FALSE(disable->shown_self());
  }
}

TEST_F(Mission, NoTargetCountSpawnsNothingButStillSwitchesItsObjects) {
  struct Case {
    int32_t total;
    std::vector<int32_t> counts;
  };
  // A total of zero, a negative total, and a total of 3 with no counts per kind each have to end
  // in an empty group.
  for (const Case& c : {Case{0, {2, 1}}, Case{-1, {2, 1}}, Case{3, {}}}) {
    engine.open_empty_scene("Hunt");
    auto& m = layout(6, c.total, c.counts, {"Pig", "Deer"});
    EXPECT_TRUE(m.spawned().empty());
    EXPECT_TRUE(enable->shown_self());
    EXPECT_FALSE(disable->shown_self());
  }
}

TEST_F(Mission, MoreAnimalsThanPointsSpawnWhatFitsAndGoOn) {
  auto& m = layout(3, 5, {5}, {"Fox"});
  // Five animals on three points give a list of three, with no null slots for the other two,
  // unlike the level controller's Animals.
  EXPECT_EQ(m.spawned().size(), 3u);
  EXPECT_TRUE(enable->shown_self());
}

}  // namespace
}  // namespace hs::test
