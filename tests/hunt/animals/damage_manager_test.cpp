// The damage receiver: the two forms of ApplyDamage, the kill counted and
// paid once, the dead body in the living animal's pose, the score report.
#include "hunt/animals/damage_manager.h"

#include <gtest/gtest.h>

#include "kits/animal_ai/animal_ai.h"
#include "kits/fps/score_display.h"
#include "tests/hunt/animals/animal_fixture.h"

namespace hs::test {
namespace {

// Runs hits through a live DamageManager and checks what a kill leaves behind: hit points, the
// static kill count, coins in the store, reported score, animal moods and the laid body. The deer
// helper builds the animal and its variants, ApplyDamage delivers the hit, and stepped frames let
// the manager's own check act where the call did not finish the kill. The kill count and the store
// outlive a single animal, so a test that kills more than once either expects running totals or
// puts them back itself.
constexpr const char* kDeadBody = R"({"name": "DeerDead", "children": [
  {"name": "Body", "position": [0, 0.3, 0], "children": [{"name": "Leg", "position": [0, -0.3, 0]}]},
  {"name": "Head", "position": [0, 0.2, 1.5], "rotation": [0, 0, 90]}]})";

// The living deer's pose differs from the template's on purpose: Body sits at height 1.1 with a 12
// degree tilt, against 0.3 and no tilt, so a body left in the template's pose would be noticed.
class DamageManagerTest : public AnimalsTest {
 protected:
  // A living deer standing turned at (5, 0, 10) with a body and a leg
  // (no head), and `variants` dead-body variants.
  DamageManager& deer(int variants = 1) {
    Object& root = engine.create_object("Deer");
    root.transform().set_position({5.0f, 0.0f, 10.0f});
    root.transform().set_euler({0.0f, 30.0f, 0.0f});
    Object& body = engine.create_object("Body", &root);
    body.transform().set_local_position({0.0f, 1.1f, 0.0f});
    body.transform().set_local_euler({0.0f, 0.0f, 12.0f});
    engine.create_object("Leg", &body).transform().set_local_position({0.3f, -0.6f, 0.4f});
    auto& dm = root.add<DamageManager>();
    Object& dead = template_of("templates/deer_dead.json", kDeadBody);
    // Every variant is the same template, so a random pick still gives an object that dead_body
    // finds by name.
    for (int i = 0; i < variants; ++i) dm.deadbody.push_back(dead.ref());
    frames(1);
    return dm;
  }
  Object* dead_body() const { return engine.find("DeerDead"); }
};

// Each hit takes 60 of 100 hit points, leaving 40 and then -20, so only the second hit kills.
TEST_F(DamageManagerTest, TheSuffixFormKillsInTheCallAndThePlainFormInTheNextFrame) {
  for (bool with_suffix : {true, false}) {
    SCOPED_TRACE(with_suffix ? "with suffix" : "without suffix");
    DamageManager& dm = deer();
    Object& living = dm.object();
    auto hit = [&] {
      if (with_suffix)
        dm.ApplyDamage(60, {0, 0, 1}, 42.0f, 0);
      else
        dm.ApplyDamage(60, {0, 0, 1}, 42.0f);
    };
    hit();
    EXPECT_EQ(dm.hp, 40);
    hit();
    EXPECT_EQ(dm.hp, -20);
    EXPECT_FLOAT_EQ(dm.last_distance(), 42.0f);
    EXPECT_EQ(statics::DamageManager::KilledAnimal, with_suffix ? 1 : 0);
    EXPECT_EQ(dead_body() != nullptr, with_suffix);
    // For the plain form this frame lays the body; for the suffix form it shows that the check
    // does not count the same kill again.
    frames(1);
    EXPECT_EQ(statics::DamageManager::KilledAnimal, 1);
    ASSERT_NE(dead_body(), nullptr) << "the next frame's check lays the body";
    EXPECT_FALSE(living.shown()) << "the living animal is switched off at once";
    advance_game(6.0);
    EXPECT_EQ(engine.find("Deer"), nullptr);
    EXPECT_EQ(dead_body(), nullptr) << "the body lies for 5 s";
    // Both passes share one engine and store, so the count must return to zero or the second pass
    // would start at 1.
    statics::DamageManager::KilledAnimal = 0;
    store->write_int("Coins", 0);
  }
}

TEST_F(DamageManagerTest, AKillIsCountedAndPaidOnce) {
  store->write_int("Coins", 150);
  DamageManager& dm = deer(0);  // no variants: the animal stays and is checked every frame
  dm.ApplyDamage(60, {}, 10.0f, 2);
  dm.ApplyDamage(60, {}, 10.0f, 2);
  dm.ApplyDamage(60, {}, 10.0f, 2);
  EXPECT_EQ(dm.hp, -20) << "a hit after death changes nothing";
  // The dead animal stays in the scene for all 30 frames, so a check that paid each time would
  // push the coins past 150 + 200 = 350.
  frames(30);
  EXPECT_TRUE(dm.isDead);
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 1);
  EXPECT_EQ(store->read_int("Coins"), 350) << "200 on top of what the shot paid";
  EXPECT_TRUE(dm.object().shown()) << "without a variant the living animal stays";

  DamageManager& second = deer(0);
  second.ApplyDamage(100, {}, 10.0f);
  frames(1);
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 2) << "each animal counts its own kill";
  EXPECT_EQ(store->read_int("Coins"), 550);
}

// The suffix form counts inside the call, so the level's state can be read straight after each hit
// without stepping a frame.
TEST_F(DamageManagerTest, EachCountedKillAsksTheHuntScreenToJudgeTheLevel) {
  hunt_screen(2);
  GlobalScripts::GameStarted = true;
  deer().ApplyDamage(100, {}, 40.0f, 0);
  EXPECT_TRUE(GlobalScripts::GameStarted) << "one of two kills: the hunt goes on";
  deer().ApplyDamage(100, {}, 40.0f, 0);
  EXPECT_FALSE(GlobalScripts::GameStarted) << "the second kill reaches the level's count";
  EXPECT_TRUE(GlobalScripts::timeOver);
}

// The deer is sqrt(25 + 100) = 11.18 m from the origin, so going back that far along the flight
// gives the shooter's place. Near is about 22 m from there and Far about 180 m.
TEST_F(DamageManagerTest, AHitIsAShotHeardWhereItWasFiredFrom) {
  DamageManager& dm = deer(0);
  auto& ai = dm.object().add<AnimalAI>();
  Object& near_one = engine.create_object("Near");
  near_one.transform().set_position({-20.0f, 0.0f, -10.0f});
  auto& near_ai = near_one.add<AnimalAI>();
  Object& far_one = engine.create_object("Far");
  far_one.transform().set_position({5.0f, 0.0f, 180.0f});  // 170 m past the deer, out of earshot of the shooter
  auto& far_ai = far_one.add<AnimalAI>();
  frames(1);
  // Fired from the origin: the deer at (5, 0, 10) is about 11 m down the bullet's flight.
  const glm::vec3 flight = glm::normalize(glm::vec3(5.0f, 0.0f, 10.0f));
  dm.ApplyDamage(50, flight * 3000.0f, 11.18f, 1);
  frames(1);
  for (const AnimalAI* a : {&ai, &near_ai}) {
    EXPECT_TRUE(a->mood() == AnimalAI::Mood::kAlert || a->mood() == AnimalAI::Mood::kFlee)
        << a->object().name() << " is " << AnimalAI::mood_name(a->mood());
  }
  EXPECT_NE(far_ai.mood(), AnimalAI::Mood::kAlert);
  EXPECT_NE(far_ai.mood(), AnimalAI::Mood::kFlee);
  // The second 50 brings the hit points to exactly 0, which already counts as dead.
  dm.ApplyDamage(50, flight * 3000.0f, 11.18f, 1);
  EXPECT_TRUE(ai.dead()) << "the kill stops the animal it kept";
}

TEST_F(DamageManagerTest, TheDeadBodyTakesTheLivingPoseByChildNames) {
  DamageManager& dm = deer();
  Object& living = dm.object();
  dm.ApplyDamage(100, {}, 30.0f, 0);
  Object* body = dead_body();
  ASSERT_NE(body, nullptr);
  for (const char* path : {"", "Body", "Body/Leg"}) {
    SCOPED_TRACE(path);
    const Object* from = *path ? living.find_path(path) : &living;
    const Object* to = *path ? body->find_path(path) : body;
    ASSERT_NE(to, nullptr);
    const glm::vec3 d = to->transform().position() - from->transform().position();
    EXPECT_LT(glm::length(d), 1e-4f);
    // A quaternion and its negative are the same rotation, hence the absolute value; 0.9999 allows
    // about 1.6 degrees of difference.
    EXPECT_GT(std::abs(glm::dot(to->transform().rotation(), from->transform().rotation())), 0.9999f);
  }
  const Object* head = body->find_path("Head");
  ASSERT_NE(head, nullptr);
  EXPECT_LT(glm::length(head->transform().local_position() - glm::vec3(0.0f, 0.2f, 1.5f)), 1e-5f)
      << "a child the living animal lacks keeps the template's pose";
  EXPECT_NEAR(head->transform().local_euler().z, 90.0f, 1e-3f);
}

// The plain report is 10 and suffix 2 makes it 50. With no variants the deer stays through the 20
// frames, so a repeated report would show in the total.
TEST_F(DamageManagerTest, TheScoreReportIsFiveTimesForSuffixTwoAndMadeOnce) {
  struct Case {
    int suffix;
    int variants;
    int reported;
  };
  for (Case c : {Case{2, 3, 50}, Case{0, 1, 10}, Case{2, 0, 50}}) {
    SCOPED_TRACE(testing::Message() << "suffix " << c.suffix << ", variants " << c.variants);
    Object& display_obj = engine.create_object("Score");
    auto& display = display_obj.add<ScoreDisplay>();
    DamageManager& dm = deer(c.variants);
    dm.ApplyDamage(200, {}, 80.0f, c.suffix);
    frames(20);
    EXPECT_EQ(display.total(), c.reported);
    // The display and the deer go before the next case, whose total must start from zero.
    engine.destroy(display_obj);
    engine.destroy(dm.object());
    frames(1);
  }
}

TEST_F(DamageManagerTest, SuffixMinusOneCountsTheKillAndKeepsTheLivingAnimal) {
  DamageManager& dm = deer(2);
  Object& living = dm.object();
  dm.ApplyDamage(100, {}, 30.0f, -1);
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 1);
  EXPECT_EQ(store->read_int("Coins"), 200);
  EXPECT_EQ(dead_body(), nullptr);
  EXPECT_TRUE(living.shown());
  frames(1);
  EXPECT_NE(dead_body(), nullptr) << "the next frame's check lays a random variant";
  EXPECT_EQ(statics::DamageManager::KilledAnimal, 1);
  EXPECT_EQ(store->read_int("Coins"), 200);
}

}  // namespace
}  // namespace hs::test
