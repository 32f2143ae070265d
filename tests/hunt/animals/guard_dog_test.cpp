// The guard dog's bite timing and its bite collider.
#include <gtest/gtest.h>

#include "hunt/animals/prison_dog.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/collision_capsule.h"
#include "tests/hunt/animals/animal_fixture.h"

namespace hs::test {
namespace {

// Steps a guard dog through frames and game time and checks when it bites, when its jaw collider
// is live and whether it gives chase. The dog() helper builds a dog with a nav agent and a
// switched-off capsule on a child Jaw, which the controller reaches through enemycol; punch_rate
// is the pause between bites. The player is placed along +Z and the dog keeps its default
// position, so the player's z sets the distance between them.
class GuardDogTest : public AnimalsTest {
 protected:
  PrisonDogcontroller& dog(float punch_rate) {
    Object& d = engine.create_object("Dog");
    d.add<NavAgent>();
    Object& jaw = engine.create_object("Jaw", &d);
    auto& col = jaw.add<CollisionCapsule>();
    col.set_enabled(false);
    auto& c = d.add<PrisonDogcontroller>();
    c.enemycol = Ref<CollisionCapsule>(&col);
    c.punchRate = punch_rate;
    return c;
  }
};

TEST_F(GuardDogTest, WithNoPauseItBitesOnEverySecondFrameInRange) {
  Object& p = player({0.0f, 0.0f, 1.5f});
  PrisonDogcontroller& d = dog(0.0f);
  std::string pattern;
  for (int i = 0; i < 8; ++i) {
    const int before = d.bites();
    frames(1);
    pattern += d.bites() > before ? 'B' : '.';
  }
  EXPECT_EQ(pattern, ".B.B.B.B") << "one frame collects time, the next bites";
  EXPECT_FLOAT_EQ(d.object().get<NavAgent>()->stopping_distance, 2.0f);
  (void)p;
}

TEST_F(GuardDogTest, WithATwoSecondPauseTheTimeInRangeIsKeptAcrossAbsences) {
  Object& p = player({0.0f, 0.0f, 1.5f});
  PrisonDogcontroller& d = dog(2.0f);
  frames(1);
  advance_game(1.5);
  EXPECT_EQ(d.bites(), 0);
  p.transform().set_position({0.0f, 0.0f, 10.0f});  // out of biting range, still chased
  advance_game(3.0);
  EXPECT_EQ(d.bites(), 0);
  EXPECT_NEAR(d.rate, 1.5f, 0.05f) << "the collected time waits";
  p.transform().set_position({0.0f, 0.0f, 1.5f});
  // About 1.5 s are already collected, so 0.45 s more gives 1.95, still short of the pause, and
  // the next 0.15 s gives 2.10.
  advance_game(0.45);
  EXPECT_EQ(d.bites(), 0);
  advance_game(0.15);
  EXPECT_EQ(d.bites(), 1) << "it bites once more than 2 s were collected in range";
  EXPECT_LT(d.rate, 0.1f);
}

TEST_F(GuardDogTest, ABiteKeepsTheJawLiveFromHalfASecondToOneAndAHalf) {
  Object& p = player({0.0f, 0.0f, 1.5f});
  PrisonDogcontroller& d = dog(10.0f);
  // 11 is over the pause of 10, so no waiting is needed, and the long pause keeps a second bite
  // out of the 1.6 s checked below.
  d.rate = 11.0f;  // the first frame in range bites
  CollisionCapsule& jaw = *d.enemycol.get();
  frames(2);
  ASSERT_EQ(d.bites(), 1);
  d.dead = true;  // bites already scheduled still run
  // The four checks fall at about 0.4, 0.6, 1.4 and 1.6 s, on either side of both switches.
  advance_game(0.4);
  EXPECT_FALSE(jaw.enabled());
  advance_game(0.2);
  EXPECT_TRUE(jaw.enabled());
  advance_game(0.8);
  EXPECT_TRUE(jaw.enabled());
  advance_game(0.2);
  EXPECT_FALSE(jaw.enabled());
  EXPECT_FALSE(d.object().get<NavAgent>()->enabled()) << "a dead dog's agent is switched off";
  EXPECT_EQ(d.bites(), 1);
  (void)p;
}

TEST_F(GuardDogTest, APlayerAtTheFollowDistanceIsNotChased) {
  player({0.0f, 0.0f, 25.0f});
  PrisonDogcontroller& d = dog(0.0f);
  // Unlike the 0 expected below, so a chase that wrote it to the agent would show.
  d.navstopdistance = 3.0f;
  frames(3);
  EXPECT_FLOAT_EQ(d.object().get<NavAgent>()->stopping_distance, 0.0f) << "not chased: the agent keeps its own";
  EXPECT_FALSE(d.canPunch);
}

}  // namespace
}  // namespace hs::test
