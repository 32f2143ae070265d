// Rigid bodies: gravity and rest, forces, kinematic moves, bodies made of
// child colliders, and the physics step length that the engine sets.
#include "platform/physics/physics_body.h"

#include <gtest/gtest.h>

#include "platform/physics/collision_sphere.h"
#include "tests/platform/physics/physics_fixture.h"

namespace hs::test {
namespace {

using physics_rigid_body = PhysicsTest;

TEST_F(physics_rigid_body, FallsUnderGravityAndRestsOnABox) {
  Object& floor = box("Floor", {0.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 10.0f});
  Object& crate = box("Crate", {0.0f, 5.0f, 0.0f});
  auto& rb = crate.add<PhysicsBody>();
  auto& crate_log = crate.add<EventRecorder>();
  auto& floor_log = floor.add<EventRecorder>();
  EXPECT_EQ(world->gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
  frames(30);  // about half a second of free fall
  // Time is taken from the steps that ran, not from the frames: 30 frames are 0.5 s, or about 25
  // steps of 0.02 s. The check below allows one step of difference.
  const float t = float(world->step_count()) * 0.02f;
  EXPECT_NEAR(t, 0.5f, 0.021f);
  EXPECT_NEAR(rb.velocity().y, -9.81f * t, 1e-3f);
  // Moving in steps, with the speed updated before the position, falls further than the exact
  // formula by about g * t * step / 2, here 0.05, which the tolerance covers.
  EXPECT_NEAR(crate.transform().position().y, 5.0f - 0.5f * 9.81f * t * t, 0.06f);
  EXPECT_TRUE(crate_log.calls.empty());
  frames(180);
  EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f) << "resting on the floor's top at 0.5";
  EXPECT_NEAR(crate.transform().position().x, 0.0f, 0.01f);
  EXPECT_LT(glm::length(rb.velocity()), 0.05f);
  EXPECT_EQ(crate_log.calls, std::vector<std::string>{"contact_enter Floor"});
  EXPECT_EQ(floor_log.calls, std::vector<std::string>{"contact_enter Crate"});
  ASSERT_EQ(crate_log.contacts.size(), 1u);
  // Each side gets the normal pointing towards itself, so the same contact reads up for the crate
  // and down for the floor.
  EXPECT_GT(crate_log.contacts[0].normal.y, 0.9f) << "from the floor towards the crate";
  EXPECT_LT(floor_log.contacts[0].normal.y, -0.9f);
  EXPECT_EQ(crate_log.contacts[0].other_collider, floor.get<CollisionBox>());
  // Lifting it off ends the contact once.
  crate.transform().set_position({0.0f, 4.0f, 0.0f});
  frames(5);
  EXPECT_EQ(crate_log.count("contact_exit Floor"), 1);
  EXPECT_EQ(floor_log.count("contact_exit Crate"), 1);
}

TEST_F(physics_rigid_body, StepLengthSetAtRunTimeChangesStepsPerGameSecond) {
  Object& ball = engine.create_object("Ball");
  ball.add<CollisionSphere>();
  auto& rb = ball.add<PhysicsBody>();
  struct Case {
    double step, time_scale;
    // 60 frames are one real second, so this is time_scale / step: 0.5 / 0.01 = 50 and 0.01 /
    // 0.0002 = 50.
    uint64_t steps_in_60_frames;
  };
  // Bullet time: the step follows the time scale, so steps per real second stay.
  for (const Case& c : {Case{0.02, 1.0, 50}, Case{0.005, 1.0, 200}, Case{0.01, 0.5, 50}, Case{0.0002, 0.01, 50}}) {
    SCOPED_TRACE(c.step);
    engine.clock().set_physics_step(c.step);
    engine.clock().set_time_scale(c.time_scale);
    frames(2);  // time left over from the old step length runs out
    // Clears the speed gained in earlier cases and in the two settling frames, so that the final
    // speed comes only from the counted steps.
    rb.set_velocity(glm::vec3(0.0f));
    const uint64_t before = world->step_count();
    frames(60);
    const uint64_t steps = world->step_count() - before;
    // Time carried over between frames can shift one step across either end of the counted
    // stretch.
    EXPECT_NEAR(double(steps), double(c.steps_in_60_frames), 1.0);
    EXPECT_DOUBLE_EQ(world->last_step_seconds(), c.step);
    // Bullet ran exactly those steps: the fall speed is g times their sum.
    EXPECT_NEAR(rb.velocity().y, -9.81 * double(steps) * c.step, 1e-3 + 1e-4 * double(steps) * c.step);
  }
}

TEST_F(physics_rigid_body, ForcesImpulsesAndVelocityChanges) {
  Object& puck = box("Puck", {0.0f, 0.0f, 0.0f});
  auto& rb = puck.add<PhysicsBody>();
  rb.set_mass(2.0f);
  rb.set_use_gravity(false);
  // An impulse is divided by the mass, 4 / 2 = 2, and shows in the velocity at once, without a
  // step.
  rb.add_force({4.0f, 0.0f, 0.0f}, ForceKind::kImpulse);
  EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
  // A velocity change ignores the mass: 2 + 1 = 3.
  rb.add_force({1.0f, 0.0f, 0.0f}, ForceKind::kVelocityChange);
  EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-5f);
  rb.add_force({0.0f, 0.0f, 20.0f});  // spread over the next 0.02 s step
  rb.add_force({0.0f, 5.0f, 0.0f}, ForceKind::kAcceleration);
  world->on_physics_step(0.02);
  // The force is divided by the mass, 20 / 2 * 0.02 = 0.2, while the acceleration on y is not, 5 *
  // 0.02 = 0.1.
  EXPECT_NEAR(rb.velocity().z, 20.0f / 2.0f * 0.02f, 1e-4f);
  EXPECT_NEAR(rb.velocity().y, 5.0f * 0.02f, 1e-4f);
  world->on_physics_step(0.02);
  EXPECT_NEAR(rb.velocity().z, 0.2f, 1e-4f) << "a force lasts one step";
  // Two steps at a speed of 3 cover 3 * 0.04 = 0.12.
  EXPECT_NEAR(puck.transform().position().x, 3.0f * 0.04f, 1e-3f);
  rb.add_torque({0.0f, 1.0f, 0.0f}, ForceKind::kVelocityChange);
  EXPECT_NEAR(rb.angular_velocity().y, 1.0f, 1e-5f);
  // Drag slows the body as exp(-drag t).
  rb.set_angular_velocity(glm::vec3(0.0f));
  rb.set_drag(1.0f);
  rb.set_velocity({1.0f, 0.0f, 0.0f});
  // 50 steps of 0.02 s make one second, so with a drag of 1 the speed falls to about 0.368.
  for (int i = 0; i < 50; ++i) world->on_physics_step(0.02);
  EXPECT_NEAR(rb.velocity().x, std::exp(-1.0f), 0.01f);
}

TEST_F(physics_rigid_body, KinematicBodyMovesWhereItIsToldAndPushesDynamicOnes) {
  box("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
  Object& pusher = box("Pusher", {-3.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 3.0f});
  auto& kin = pusher.add<PhysicsBody>();
  kin.set_kinematic(true);
  Object& crate = box("Crate", {0.0f, 0.5f, 0.0f});
  crate.add<PhysicsBody>();
  // Lets the crate settle on the floor before its starting place is read.
  frames(30);
  const float start_x = crate.transform().position().x;
  for (int i = 1; i <= 60; ++i) {
    kin.move_position({-3.0f + 0.05f * float(i), 1.0f, 0.0f});
    // Steps are run by hand so that each target gets exactly one step; with frames, some would
    // pass without a step and the position check would not match its target.
    world->on_physics_step(0.02);
    EXPECT_NEAR(pusher.transform().position().x, -3.0f + 0.05f * float(i), 1e-5f);
  }
  EXPECT_NEAR(kin.velocity().x, 0.05f / 0.02f, 0.01f) << "the move reads as velocity";
  // The pusher ends centred on x = 0 with its top at y = 2, above the crate, so the cast at -0.1
  // meets it first.
  EXPECT_EQ(hit_below(-0.1f, 0.0f), "Pusher");
  // The pusher's front face ends at x = 0.5, which puts the centre of a unit crate near 1.0 or
  // beyond; 0.8 leaves some slack.
  EXPECT_GT(crate.transform().position().x, start_x + 0.8f) << "pushed along";
  EXPECT_NEAR(pusher.transform().position().y, 1.0f, 1e-5f) << "not pushed back";
}

TEST_F(physics_rigid_body, ChildCollidersMoveAsOneBodyAndReportToTheBodysObject) {
  Object& floor = box("Floor", {0.0f, 0.0f, 0.0f}, {20.0f, 1.0f, 20.0f});
  Object& cart = engine.create_object("Cart");
  cart.transform().set_position({0.0f, 3.0f, 0.0f});
  // Positions are given in world space although the box has a parent, so this one sits at (-1, 0,
  // 0) relative to the cart.
  Object& left = box("Left", {-1.0f, 3.0f, 0.0f}, glm::vec3(1.0f), &cart);
  Object& right = box("Right", {1.0f, 3.0f, 0.0f}, glm::vec3(1.0f), &cart);
  auto& rb = cart.add<PhysicsBody>();  // added after its colliders: they move into it
  auto& cart_log = cart.add<EventRecorder>();
  auto& left_log = left.add<EventRecorder>();
  frames(150);
  EXPECT_NEAR(left.transform().position().y, 1.0f, 0.03f);
  EXPECT_NEAR(right.transform().position().y, 1.0f, 0.03f);
  EXPECT_NEAR(right.transform().position().x - left.transform().position().x, 2.0f, 1e-3f);
  EXPECT_EQ(cart_log.count("contact_enter Floor"), 2) << "one per touching collider";
  // The child hears only about its own collider, while the cart, which holds the body, hears about
  // both.
  EXPECT_EQ(left_log.calls, std::vector<std::string>{"contact_enter Floor"});
  EXPECT_EQ(floor.get<CollisionBox>()->rigid_body(), nullptr);
  EXPECT_EQ(right.get<CollisionBox>()->rigid_body(), &rb);
  // Without the body, the colliders are fixed again where they are.
  rb.set_enabled(false);
  const float y = left.transform().position().y;
  frames(30);
  EXPECT_FLOAT_EQ(left.transform().position().y, y);
  EXPECT_EQ(hit_below(-1.0f, 0.0f), "Left");
  EXPECT_EQ(cart_log.count("contact_exit Floor"), 2) << "fixed colliders do not touch each other";
}

TEST_F(physics_rigid_body, SwitchedOffBodyStopsAndKeepsItsVelocityForWhenItReturns) {
  Object& ball = engine.create_object("Ball");
  ball.transform().set_position({0.0f, 50.0f, 0.0f});
  ball.add<CollisionSphere>();
  auto& rb = ball.add<PhysicsBody>();
  frames(30);
  const float y = ball.transform().position().y;
  const float v = rb.velocity().y;
  ball.set_shown(false);
  frames(30);
  EXPECT_FLOAT_EQ(ball.transform().position().y, y);
  ball.set_shown(true);
  // Read before any frame runs, so the speed has to be back as soon as the object is shown.
  EXPECT_FLOAT_EQ(rb.velocity().y, v);
  frames(1);
  EXPECT_LT(ball.transform().position().y, y);
}

TEST_F(physics_rigid_body, ACopyFallsAsABodyOfItsOwn) {
  Object& source = engine.create_object("Rock");
  source.transform().set_position({0.0f, 10.0f, 0.0f});
  source.add<CollisionSphere>();
  auto& rb = source.add<PhysicsBody>();
  rb.set_kinematic(true);  // the source hangs where it is
  Object& copy = engine.copy(source, {5.0f, 10.0f, 0.0f}, glm::quat(1, 0, 0, 0));
  copy.get<PhysicsBody>()->set_kinematic(false);
  frames(30);
  EXPECT_FLOAT_EQ(source.transform().position().y, 10.0f);
  // Half a second of free fall covers about 1.2 units, which takes the copy from 10 to below 9.
  EXPECT_LT(copy.transform().position().y, 9.0f);
  EXPECT_EQ(hit_below(5.0f, 0.0f), "Rock");
  // The copy carries the source's name, so only the address tells which of the two was hit.
  EXPECT_EQ(world->raycast({5.0f, 100.0f, 0.0f}, {0, -1, 0})->object, &copy);
}

}  // namespace
}  // namespace hs::test
