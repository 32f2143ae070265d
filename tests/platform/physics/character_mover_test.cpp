// Character controllers: walking, slopes, walls, steps, the ground flag and
// trigger volumes.
#include "platform/physics/character_mover.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/collision_mesh.h"
#include "tests/platform/physics/physics_fixture.h"

namespace hs::test {
namespace {

class physics_character : public PhysicsTest {
 protected:
  physics_character() {
    // The centre lies at -0.5 and the height is 1, so the walking surface is y = 0.
    box("Floor", {0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 60.0f});
    player = &engine.create_object("Player");
    player->transform().set_position({0.0f, 0.2f, 0.0f});
    cc = &player->add<CharacterMover>();
    cc->set_center({0.0f, 1.0f, 0.0f});  // feet at the object's origin
  }

  // Walks with a steady fall, one move per frame.
  void walk(const glm::vec3& per_frame, int n) {
    for (int i = 0; i < n; ++i) {
      cc->move(per_frame + glm::vec3(0.0f, -0.2f, 0.0f));
      engine.run_frame(kFrame);
    }
  }

  // A ramp rising along +X from x0 at the given angle.
  void ramp(float x0, float degrees, float length) {
    const float h = length * std::tan(glm::radians(degrees));
    Object& o = engine.create_object("Ramp");
    // Length is the horizontal run, so 20 at 30 degrees rises about 11.5. Both triangles are wound
    // so that their normals point up and back towards the walker.
    o.add<CollisionMesh>().set_mesh({{x0, 0, -5}, {x0, 0, 5}, {x0 + length, h, -5}, {x0 + length, h, 5}},
                                   {0, 1, 2, 1, 3, 2});
  }

  glm::vec3 feet() const { return player->transform().position(); }

  Object* player = nullptr;
  CharacterMover* cc = nullptr;
};

TEST_F(physics_character, StandsOnTheFloorAndIsGroundedOnlyThere) {
  walk(glm::vec3(0.0f), 5);
  EXPECT_TRUE(cc->is_grounded());
  EXPECT_NE(cc->collision_flags() & kTouchedGround, 0u);
  EXPECT_NEAR(feet().y, cc->skin(), 0.02f) << "keeps its skin off the floor";
  player->transform().set_position({0.0f, 5.0f, 0.0f});
  // A purely sideways move with no drop added, so any loss of height would come from the mover
  // itself.
  cc->move({0.1f, 0.0f, 0.0f});
  EXPECT_FALSE(cc->is_grounded());
  EXPECT_NEAR(feet().y, 5.0f, 1e-4f) << "it does not fall by itself";
  EXPECT_NEAR(feet().x, 0.1f, 1e-4f);
}

TEST_F(physics_character, WalksUpAWalkableSlopeAndIsGroundedOnIt) {
  ramp(2.0f, 30.0f, 20.0f);
  walk({0.05f, 0.0f, 0.0f}, 160);  // to x = 8
  const float along = feet().x - 2.0f;
  // The walk asks for 8 units, 6 of them past the ramp's foot at x = 2; the bound leaves half a
  // unit for what the climb costs.
  ASSERT_GT(along, 5.5f);
  const float surface = along * std::tan(glm::radians(30.0f));
  EXPECT_GT(feet().y, surface);
  // The capsule's round bottom touches a slope uphill of its centre, so the feet hang a little
  // above the surface directly below them.
  EXPECT_LT(feet().y, surface + 0.3f);
  EXPECT_TRUE(cc->is_grounded());
  EXPECT_NEAR(cc->velocity().x, 0.05f / kFrame, 0.5) << "velocity of the last move";
}

TEST_F(physics_character, DoesNotClimbASlopeSteeperThanItsLimit) {
  ramp(2.0f, 60.0f, 10.0f);
  walk({0.05f, 0.0f, 0.0f}, 120);
  // At x = 2.6 the ramp is already about 1.04 high, so the height bound below also fails if the
  // mover creeps up it.
  EXPECT_LT(feet().x, 2.6f);
  EXPECT_LT(feet().y, 0.35f);
  cc->set_slope_limit(70.0f);
  walk({0.05f, 0.0f, 0.0f}, 60);
  EXPECT_GT(feet().y, 2.0f) << "within a wider limit it climbs";
}

TEST_F(physics_character, IsBlockedByAWallAndSlidesAlongIt) {
  box("Wall", {3.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 20.0f});
  walk({0.1f, 0.0f, 0.0f}, 60);
  // The wall's near face is at 3 - 0.5 = 2.5, and the feet mark the capsule's axis, so radius and
  // skin both come off.
  EXPECT_NEAR(feet().x, 2.5f - cc->radius() - cc->skin(), 0.03f);
  EXPECT_NE(cc->collision_flags() & kTouchedSides, 0u);
  const float x = feet().x;
  walk({0.1f, 0.0f, 0.1f}, 30);
  EXPECT_NEAR(feet().x, x, 0.02f);
  // 30 moves of 0.1 ask for 3 units along z, so nearly nothing may be lost to the wall.
  EXPECT_GT(feet().z, 2.9f) << "the sideways part of the move goes on";
}

TEST_F(physics_character, StepsUpLedgesLowerThanItsStepOffset) {
  box("Kerb", {4.0f, 0.1f, 0.0f}, {2.0f, 0.2f, 8.0f});   // 0.2 high
  box("Crate", {4.0f, 0.3f, 6.0f}, {2.0f, 0.6f, 2.0f});  // 0.6 high, beyond the 0.3 step
  walk({0.05f, 0.0f, 0.0f}, 80);                         // to x = 4, on the kerb
  EXPECT_NEAR(feet().x, 4.0f, 0.05f);
  EXPECT_NEAR(feet().y, 0.2f + cc->skin(), 0.03f);
  EXPECT_TRUE(cc->is_grounded());
  // At z = 6 the path misses the kerb, which ends at z = 4, and meets the crate's face at x = 3.
  player->transform().set_position({0.0f, 0.1f, 6.0f});
  walk({0.05f, 0.0f, 0.0f}, 80);
  EXPECT_LT(feet().x, 3.0f - cc->radius() + 0.01f);
  EXPECT_LT(feet().y, 0.2f);
}

TEST_F(physics_character, TriggerReportsTheControllerEnteringOnceAndLeavingOnce) {
  Object& zone = box("Zone", {5.0f, 1.5f, 0.0f}, {2.0f, 3.0f, 2.0f});
  zone.get<CollisionBox>()->set_trigger(true);
  auto& zone_log = zone.add<EventRecorder>();
  auto& player_log = player->add<EventRecorder>();
  walk({0.1f, 0.0f, 0.0f}, 45);  // to x = 4.5: inside
  EXPECT_EQ(zone_log.calls, std::vector<std::string>{"trigger_enter Player"});
  EXPECT_EQ(player_log.calls, std::vector<std::string>{"trigger_enter Zone"});
  walk({0.1f, 0.0f, 0.0f}, 75);  // to x = 12: out again
  EXPECT_EQ(zone_log.calls, (std::vector<std::string>{"trigger_enter Player", "trigger_exit Player"}));
  EXPECT_EQ(player_log.calls, (std::vector<std::string>{"trigger_enter Zone", "trigger_exit Zone"}));
  EXPECT_FALSE(cc->collision_flags() & kTouchedSides) << "a trigger does not block";
}

TEST_F(physics_character, IsPushedOutOfABodyThatMovedIntoIt) {
  walk(glm::vec3(0.0f), 3);
  box("Door", {0.6f, 1.0f, 0.0f}, {1.0f, 2.0f, 2.0f});  // overlaps the capsule by 0.4
  // Even a move of zero length resolves overlaps. The door's near face is at x = 0.1, so the feet
  // should end about one radius to the left of it.
  cc->move(glm::vec3(0.0f));
  EXPECT_LT(feet().x, 0.1f - cc->radius() + 0.01f);
  EXPECT_GT(feet().x, -0.1f - cc->radius() - 0.1f);
}

TEST_F(physics_character, ASwitchedOffControllerDoesNotMove) {
  player->set_shown(false);
  EXPECT_EQ(cc->move({1.0f, 0.0f, 0.0f}), kTouchedNothing);
  EXPECT_FLOAT_EQ(feet().x, 0.0f);
  player->set_shown(true);
  cc->move({1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(feet().x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace hs::test
