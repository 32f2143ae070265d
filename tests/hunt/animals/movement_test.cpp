// The animals' own movement pieces: Enemy's thinking and turning,
// ChangeAi's swap for the aggressive twin, CheckAIWorking's clean-up.
#include <gtest/gtest.h>

#include "hunt/animals/ai_switches.h"
#include "hunt/animals/damage_manager.h"
#include "hunt/animals/enemy.h"
#include "hunt/animals/shot_hearing.h"
#include "hunt/events/hunt_events.h"
#include "hunt/weapon/gun.h"
#include "kits/animal_ai/animal_ai.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collision_box.h"
#include "platform/physics/physics_world.h"
#include "tests/hunt/animals/animal_fixture.h"

namespace hs::test {
namespace {

// Puts the animals' movement components on a flat physics floor and steps them at a fixed 1/60 s,
// then reads back positions, headings, counters and which objects still exist. Enemy counts
// frames, so its tests count frames too, while the shot's travelling sound is timed in game
// seconds. Components that may remove their own object are watched through a Ref or looked up by
// name, never through a kept reference after the removal.
class MovementTest : public AnimalsTest {
 protected:
  MovementTest() {
    engine.add_service(std::make_unique<PhysicsWorld>(engine));
    Object& floor = engine.create_object("Floor");
    // The box is 1 m thick and centred at -0.5, which puts its top at y = 0, the height the
    // animals are placed at.
    floor.transform().set_position({0.0f, -0.5f, 0.0f});
    floor.add<CollisionBox>().set_size({1000.0f, 1.0f, 1000.0f});
  }
  // Sets the count and the target before the first frame. A count of 0 makes the enemy draw a new
  // target on that frame; a positive one keeps the given target while it runs down.
  Enemy& enemy(int timethink, glm::vec3 target) {
    Object& o = engine.create_object("Boar");
    o.add<CharacterMover>().set_center({0.0f, 1.0f, 0.0f});
    auto& e = o.add<Enemy>();
    e.timethink = timethink;
    e.targetPosition = target;
    return e;
  }
  // The angle in degrees, 0 to 180, between where the object faces and the point, with height
  // ignored on both sides. Facing +Z with the point along +X gives 90. The point must differ from
  // the object's position in x or z, as a zero vector cannot be normalized.
  static float heading_to(const Object& o, glm::vec3 at) {
    glm::vec3 d = at - o.transform().position();
    d.y = 0.0f;
    return glm::degrees(std::acos(glm::dot(glm::normalize(d), glm::normalize(o.transform().forward() * glm::vec3(1, 0, 1)))));
  }
};

TEST_F(MovementTest, EnemyThinksByFramesAndRunsToItsAuthoredTargetFirst) {
  Enemy& fresh = enemy(0, {0.0f, 0.0f, 0.0f});
  Enemy& waiting = enemy(300, {0.0f, 0.0f, 60.0f});
  waiting.object().transform().set_position({0.0f, 0.0f, 0.0f});
  frames(1);
  // A draw: a whole-metre point on the 400 m square and 100 to 499 frames.
  const glm::vec3 t = fresh.targetPosition;
  // The range is half open, so whole metres run from -200 to 199; comparing with floor() proves
  // the value has no fraction.
  EXPECT_TRUE(t.x >= -200.0f && t.x < 200.0f && t.x == std::floor(t.x)) << t.x;
  EXPECT_TRUE(t.z >= -200.0f && t.z < 200.0f && t.z == std::floor(t.z)) << t.z;
  EXPECT_GE(fresh.timethink, 100);
  EXPECT_LT(fresh.timethink, 500);
  const int drawn = fresh.timethink;
  frames(10);
  EXPECT_EQ(fresh.timethink, drawn - 10) << "one frame, one count";
  EXPECT_EQ(fresh.targetPosition.x, t.x);

  // 1 + 10 frames have run since it was given 300, so 289 remain. The 120 frames below leave 169,
  // which is why no new target may have been drawn by the end.
  EXPECT_EQ(waiting.timethink, 289);
  EXPECT_EQ(waiting.state, 0) << "it starts running";
  const float z0 = waiting.object().transform().position().z;
  frames(120);
  EXPECT_GT(waiting.object().transform().position().z, z0 + 4.0f) << "towards its authored target";
  EXPECT_EQ(waiting.targetPosition.x, 0.0f);
}

TEST_F(MovementTest, AnIdleEnemyKeepsTurningTowardsItsTargetWhileStanding) {
  Enemy& e = enemy(400, {50.0f, 0.0f, 0.0f});
  // State 1 is standing, 0 is running. The count of 400 outlasts the 62 frames of this test, so
  // the target stays put throughout.
  e.state = 1;
  frames(2);
  const glm::vec3 start = e.object().transform().position();
  const float before = heading_to(e.object(), e.targetPosition);
  // The full turn is 90 degrees. More than 60 must be left after two frames, so the animal turns
  // gradually and does not snap round.
  EXPECT_GT(before, 60.0f) << "it starts facing +Z, the target lies along +X";
  frames(60);
  const glm::vec3 now = e.object().transform().position();
  EXPECT_LT(glm::length(glm::vec2(now.x - start.x, now.z - start.z)), 0.01f) << "standing still";
  EXPECT_LT(heading_to(e.object(), e.targetPosition), 5.0f) << "but facing its target";
}

TEST_F(MovementTest, ChangeAiSwapsForTheTwinOnlyStrictlyInsideItsDistance) {
  Object& twin = template_of("templates/bear_angry.json",
                             R"({"name": "AngryBear", "components": [{"type": "DamageManager"}]})");
  // 25 is the edge itself, and a float holds it exactly, so it tells "less than" from "at most".
  // The distance that swaps comes last because its AngryBear is not cleaned up and would be found
  // by a later pass.
  for (float away : {30.0f, 25.0f, 24.9f}) {
    SCOPED_TRACE(away);
    Object& p = player({0.0f, 0.0f, away});
    Object& calm = engine.create_object("Bear");
    calm.transform().set_euler({0.0f, 40.0f, 0.0f});
    calm.add<DamageManager>().hp = 40;  // wounded before it turns
    auto& change = calm.add<ChangeAi>();
    change.AggrasiveModel = twin.ref();
    const Ref<ChangeAi> watched(&change);
    frames(2);
    Object* angry = engine.find("AngryBear");
    if (away < 25.0f) {
      EXPECT_EQ(watched.get(), nullptr) << "the swap removes the calm animal with its switch";
      EXPECT_EQ(engine.find("Bear"), nullptr);
      ASSERT_NE(angry, nullptr);
      EXPECT_NEAR(angry->transform().euler().y, 40.0f, 1e-3f) << "in the calm animal's pose";
      ASSERT_NE(angry->get<DamageManager>(), nullptr);
      EXPECT_EQ(angry->get<DamageManager>()->hp, 40) << "with its wounds";
    } else {
      ASSERT_NE(watched.get(), nullptr);
      EXPECT_FLOAT_EQ(watched->distance, away);
      EXPECT_EQ(angry, nullptr);
      EXPECT_EQ(engine.find("Bear"), &calm);
      // Only this branch destroys the calm bear; in the other the swap has already done so and
      // `calm` must not be touched.
      engine.destroy(calm);
    }
    // Each pass makes its own player, so the old one has to be gone before the next distance is
    // tried.
    engine.destroy(p);
    frames(1);
  }
}

TEST_F(MovementTest, EachShotFiredIsHeardByTheAnimalsWhenItsSoundArrives) {
  auto& ears = engine.create_object("ShotHearing").add<ShotHearing>();
  Object& near_one = engine.create_object("Near");
  near_one.transform().set_position({0.0f, 0.0f, 60.0f});
  auto& near_ai = near_one.add<AnimalAI>();
  Object& far_one = engine.create_object("Far");
  far_one.transform().set_position({0.0f, 0.0f, 150.0f});
  auto& far_ai = far_one.add<AnimalAI>();
  frames(2);
  EXPECT_EQ(ears.heard(), 0) << "no shot yet";
  Object& bullet = engine.create_object("Bullet");
  HuntEvents& events = HuntEvents::of(engine);
  events.publish(ShotFired{&bullet, {0.0f, 1.6f, 0.0f}, engine.clock().game_time()});
  frames(1);
  EXPECT_EQ(ears.heard(), 0) << "the sound takes 0.17 s to the one 60 m off";
  EXPECT_NE(near_ai.mood(), AnimalAI::Mood::kAlert);
  advance_game(0.2);
  EXPECT_EQ(ears.heard(), 1) << "the one within 80 m of the rifle";
  // The animal may already have gone from alert to fleeing within the 0.2 s, so either mood counts
  // as having heard.
  EXPECT_TRUE(near_ai.mood() == AnimalAI::Mood::kAlert || near_ai.mood() == AnimalAI::Mood::kFlee);
  EXPECT_NE(far_ai.mood(), AnimalAI::Mood::kAlert);
  frames(5);
  EXPECT_EQ(ears.shots(), 1);
  Object& second = engine.create_object("Bullet");
  // From z = 200 the far animal is 50 m away and the near one 140 m, the reverse of the first
  // shot. heard() is then 1 and not 2: it counts the animals that heard the latest shot, while
  // shots() keeps adding up.
  events.publish(ShotFired{&second, {0.0f, 1.6f, 200.0f}, engine.clock().game_time()});
  advance_game(0.2);
  EXPECT_EQ(ears.shots(), 2);
  EXPECT_EQ(ears.heard(), 1) << "fired near the far one: only it hears";
  EXPECT_TRUE(far_ai.mood() == AnimalAI::Mood::kAlert || far_ai.mood() == AnimalAI::Mood::kFlee);
}

TEST_F(MovementTest, CheckAIWorkingRemovesAnObjectThatLostItsAnimal) {
  Object& kept = engine.create_object("Kept");
  kept.add<AnimalAI>();
  kept.add<CheckAIWorking>();
  Object& lost = engine.create_object("Lost");
  lost.add<CheckAIWorking>();
  frames(2);
  EXPECT_NE(engine.find("Kept"), nullptr);
  EXPECT_EQ(engine.find("Lost"), nullptr);
  // Destroys only the AnimalAI component. The object's own check must notice the loss later, not
  // just at the start as with "Lost".
  engine.destroy(*kept.get<AnimalAI>());
  frames(2);
  EXPECT_EQ(engine.find("Kept"), nullptr);
}

}  // namespace
}  // namespace hs::test
