// Trigger and contact calls when objects leave the world, and hooks that
// change the world while the calls of a step go out.
#include <gtest/gtest.h>

#include "platform/physics/physics_body.h"
#include "platform/physics/collision_sphere.h"
#include "tests/platform/physics/physics_fixture.h"

namespace hs::test {
namespace {

class physics_events : public PhysicsTest {
 protected:
  physics_events() {
    zone = &box("Zone", {0.0f, 0.0f, 0.0f}, glm::vec3(4.0f));
    zone->get<CollisionBox>()->set_trigger(true);
    zone_log = &zone->add<EventRecorder>();
  }
  // A kinematic ball, which triggers report.
  Object& ball(const std::string& name, const glm::vec3& at) {
    Object& o = engine.create_object(name);
    o.transform().set_position(at);
    o.add<CollisionSphere>();
    o.add<PhysicsBody>().set_kinematic(true);
    return o;
  }
  Object* zone = nullptr;
  EventRecorder* zone_log = nullptr;
};

TEST_F(physics_events, LeavingTheWorldInsideATriggerEndsThePairAtOnce) {
  Object& a = ball("A", {0.0f, 0.0f, 0.0f});
  auto& a_log = a.add<EventRecorder>();
  frames(3);
  EXPECT_EQ(zone_log->calls, std::vector<std::string>{"trigger_enter A"});
  a.set_shown(false);
  EXPECT_EQ(zone_log->calls, (std::vector<std::string>{"trigger_enter A", "trigger_exit A"})) << "at once";
  EXPECT_EQ(a_log.calls, std::vector<std::string>{"trigger_enter Zone"}) << "the leaving side hears nothing";
  a.set_shown(true);
  frames(3);
  EXPECT_EQ(zone_log->count("trigger_enter A"), 2) << "back in, it enters again";
  engine.destroy(a);
  EXPECT_EQ(zone_log->count("trigger_exit A"), 2);
  frames(3);
  EXPECT_EQ(zone_log->calls.size(), 4u);
}

// Switches off whatever enters its object's trigger, and one more object.
class Bouncer : public Component {
 public:
  Ref<Object> also;
  int enters = 0, exits = 0;
  void on_trigger_enter(Component& other) override {
    ++enters;
    other.object().set_shown(false);
    if (Object* o = also.get()) o->set_shown(false);
  }
  void on_trigger_exit(Component&) override { ++exits; }
};

TEST_F(physics_events, HooksMaySwitchOffAndDestroyWhatTheyAreToldAbout) {
  auto& bouncer = zone->add<Bouncer>();
  Object& a = ball("A", {20.0f, 0.0f, 0.0f});
  Object& b = ball("B", {-20.0f, 0.0f, 0.0f});
  auto& b_log = b.add<EventRecorder>();
  bouncer.also = &b;
  frames(2);
  // Both arrive in the same step; the first call switches both off.
  a.transform().set_position({0.5f, 0.0f, 0.0f});
  b.transform().set_position({-0.5f, 0.0f, 0.0f});
  frames(3);
  EXPECT_FALSE(a.shown());
  EXPECT_FALSE(b.shown());
  // Whichever came first was announced and so ends with a call; a pair
  // taken away before its call went out ends silently.
  EXPECT_GE(bouncer.enters, 1);
  EXPECT_EQ(bouncer.exits, bouncer.enters);
  EXPECT_TRUE(b_log.calls.empty()) << "a switched-off object hears nothing";
  // A destroy asked for in a hook waits for the frame's end.
  b.set_shown(true);
  bouncer.also.reset();
  Object& c = ball("C", {0.0f, 0.0f, 0.0f});
  c.add<EventRecorder>();
  frames(3);
  engine.destroy(c);
  frames(3);
  EXPECT_EQ(bouncer.enters, bouncer.exits);
  EXPECT_EQ(zone_log->count("trigger_enter C"), zone_log->count("trigger_exit C"));
}

TEST_F(physics_events, FixedCollidersAndTwoTriggersDoNotReportEachOther) {
  Object& wall = box("Wall", {1.0f, 0.0f, 0.0f});
  auto& wall_log = wall.add<EventRecorder>();
  Object& other = ball("OtherZone", {-1.5f, 0.0f, 0.0f});
  other.get<CollisionSphere>()->set_trigger(true);
  Object& kin = ball("K", {0.0f, 0.0f, 0.0f});
  frames(5);
  EXPECT_EQ(zone_log->calls, std::vector<std::string>{"trigger_enter K"}) << "no call for the other trigger";
  EXPECT_TRUE(wall_log.calls.empty()) << "kinematic bodies do not touch fixed ones";
  kin.get<PhysicsBody>()->set_kinematic(false);
  kin.get<PhysicsBody>()->set_use_gravity(false);
  frames(5);
  EXPECT_EQ(zone_log->count("trigger_enter K"), 1) << "still the same pair";
}

TEST_F(physics_events, SceneUnloadEndsPairsWithoutCalls) {
  Object& a = ball("A", {0.0f, 0.0f, 0.0f});
  engine.keep_across_scenes(a);
  auto& a_log = a.add<EventRecorder>();
  frames(3);
  ASSERT_EQ(a_log.calls, std::vector<std::string>{"trigger_enter Zone"});
  engine.open_empty_scene("Next");
  frames(3);
  EXPECT_EQ(a_log.calls, std::vector<std::string>{"trigger_enter Zone"});
  EXPECT_EQ(hit_below(0.0f, 0.0f, kAllLayers), "A") << "the kept object stays in the world";
}

}  // namespace
}  // namespace hs::test
