// The clip state machine: float thresholds, triggers consumed once, exit
// times, any-state transitions and speed parameters, on a rig in code.
#include <gtest/gtest.h>

#include "platform/animation/clip_state_machine.h"
#include "tests/platform/animation/animation_fixture.h"

namespace hs::test {
namespace {

// Idle / Run by "speed" with a bit of hysteresis, "Hit" from any state,
// a death state on "dead", the hit reaction back to Idle at its end.
constexpr const char* kAnimalGraph = R"({
  "parameters": [{"name": "speed", "type": "float"}, {"name": "Hit", "type": "trigger"},
                 {"name": "dead", "type": "bool"}, {"name": "variant", "type": "int", "default": 2}],
  "start": "Idle",
  "states": [{"name": "Idle", "clip": "Idle"},
             {"name": "Run", "clip": "Run", "speed": 2, "speed_parameter": "speed"},
             {"name": "Hit", "clip": "Hit"},
             {"name": "Dead", "clip": "Dead"}],
  "transitions": [
    {"from": "Idle", "to": "Run", "fade": 0.1, "conditions": [{"parameter": "speed", "test": "greater", "value": 0.5}]},
    {"from": "Run", "to": "Idle", "fade": 0.1, "conditions": [{"parameter": "speed", "test": "less", "value": 0.4}]},
    {"from": "Hit", "to": "Idle", "exit_time": 1.0, "fade": 0.1}],
  "any_state_transitions": [
    {"to": "Dead", "conditions": [{"parameter": "dead", "test": "true"}]},
    {"to": "Hit", "conditions": [{"parameter": "Hit", "test": "trigger"}, {"parameter": "dead", "test": "false"}]}]})";

class anim_states : public AnimationTest {
 protected:
  ClipStateMachine& animal() {
    Object& a = rig();
    auto& sm = a.add<ClipStateMachine>();
    sm.add_clip(hold_clip("Idle", "Body/Leg", {0, 0, 0}, 1.0f));
    sm.add_clip(slide_clip("Run", "Body/Leg", {0, 0, 0}, {0, 0, 1}, 1.0f));
    auto hit = hold_clip("Hit", "Body/Leg", {0, 1, 0}, 0.5f);
    hit->wrap = WrapMode::kOnce;
    sm.add_clip(hit);
    sm.add_clip(hold_clip("Dead", "Body/Leg", {0, -1, 0}, 1.0f));
    GraphParse g = parse_state_graph(kAnimalGraph);
    EXPECT_EQ(g.error, "");
    sm.set_graph(g.graph);
    return sm;
  }
};

TEST_F(anim_states, FloatThresholdsMoveBetweenStates) {
  ClipStateMachine& sm = animal();
  frames(5);
  EXPECT_EQ(sm.current_state(), "Idle");
  sm.set_float("speed", 0.5f);  // not greater than 0.5
  frames(5);
  EXPECT_EQ(sm.current_state(), "Idle");
  sm.set_float("speed", 0.51f);
  frames(1);
  EXPECT_EQ(sm.current_state(), "Run");
  frames(10);  // fade of 0.1 s done
  EXPECT_EQ(sm.clip_weight("Idle"), 0.0f);
  EXPECT_EQ(sm.clip_weight("Run"), 1.0f);
  sm.set_float("speed", 0.45f);  // between the thresholds: stays
  frames(5);
  EXPECT_EQ(sm.current_state(), "Run");
  sm.set_float("speed", 0.3f);
  frames(1);
  EXPECT_EQ(sm.current_state(), "Idle");
}

TEST_F(anim_states, SpeedParameterScalesTheStateClip) {
  ClipStateMachine& sm = animal();
  sm.set_float("speed", 0.75f);
  frames(1);
  ASSERT_EQ(sm.current_state(), "Run");
  const double before = sm.state_normalized_time();
  frames(30);  // 0.5 s at 2 x 0.75
  EXPECT_NEAR(sm.state_normalized_time() - before, 0.75, 1e-6);
}

TEST_F(anim_states, ATriggerFiresOneTransitionAndIsConsumed) {
  ClipStateMachine& sm = animal();
  frames(2);
  sm.set_trigger("Hit");
  EXPECT_TRUE(sm.is_trigger_set("Hit"));
  frames(1);
  EXPECT_EQ(sm.current_state(), "Hit");
  EXPECT_FALSE(sm.is_trigger_set("Hit"));
  // The any-state transition does not re-enter Hit, the clip ends, and the
  // exit time takes the animal back to Idle, where it stays.
  frames(31);
  EXPECT_EQ(sm.current_state(), "Idle");
  frames(60);
  EXPECT_EQ(sm.current_state(), "Idle");
  // A trigger that no transition can take yet waits for one.
  sm.set_bool("dead", true);
  frames(1);
  EXPECT_EQ(sm.current_state(), "Dead");
  sm.set_trigger("Hit");
  frames(10);
  EXPECT_EQ(sm.current_state(), "Dead");
  EXPECT_TRUE(sm.is_trigger_set("Hit"));
  frames(1);
  EXPECT_EQ(leg(*engine.find("Animal")).transform().local_position(), glm::vec3(0, -1, 0));
}

TEST_F(anim_states, ParametersReadBackAndBadNamesAreReportedOnce) {
  ClipStateMachine& sm = animal();
  EXPECT_EQ(sm.get_int("variant"), 2);  // authored default
  sm.set_int("variant", 7);
  EXPECT_EQ(sm.get_int("variant"), 7);
  for (int i = 0; i < 3; ++i) {
    sm.set_float("Speed", 1.0f);  // wrong case
    sm.set_float("dead", 1.0f);   // wrong type
  }
  EXPECT_EQ(count_logged("no parameter named 'Speed'"), 1);
  EXPECT_EQ(count_logged("parameter 'dead' is a bool, not a float"), 1);
  EXPECT_FALSE(sm.get_bool("dead"));
  frames(3);
  EXPECT_EQ(sm.current_state(), "Idle");
}

TEST_F(anim_states, AStateNamingAMissingClipIsReported) {
  Object& a = rig();
  auto& sm = a.add<ClipStateMachine>();
  sm.add_clip(hold_clip("Idle", "Body/Leg", {0, 0, 0}, 1.0f));
  GraphParse g = parse_state_graph(kAnimalGraph);
  sm.set_graph(g.graph);
  EXPECT_TRUE(logged("state 'Run' plays clip 'Run', which it lacks"));
  sm.set_float("speed", 1.0f);
  frames(12);  // past the 0.1 s fade
  EXPECT_EQ(sm.current_state(), "Run");  // the graph still runs; Idle faded out, nothing plays
  EXPECT_EQ(sm.clip_weight("Idle"), 0.0f);
}

}  // namespace
}  // namespace hs::test
