// Animation allocates nothing per frame once its clips are bound: a
// counting allocator watches frames of cross-fading, looping, event-firing
// players and state machines.
#include <gtest/gtest.h>

#include "platform/animation/clip_state_machine.h"
#include "tests/platform/animation/animation_fixture.h"
#include "tests/support/allocation_counter.h"

namespace hs::test {
namespace {

using anim_steady = AnimationTest;

// Ten players and ten state machines switch between the same two clips in a 40-frame cycle. The
// allocation count is taken after a warm-up and again after the measured frames, so set-up costs
// stay out of the result.
TEST_F(anim_steady, FramesOfPlayersAndStateMachinesDoNotAllocate) {
  GraphParse g = parse_state_graph(R"({"parameters": [{"name": "speed", "type": "float"}],
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run", "speed_parameter": "speed"}],
    "transitions": [
      {"from": "Idle", "to": "Run", "fade": 0.2, "conditions": [{"parameter": "speed", "test": "greater", "value": 0.5}]},
      {"from": "Run", "to": "Idle", "fade": 0.2, "conditions": [{"parameter": "speed", "test": "less", "value": 0.5}]}]})");
  ASSERT_EQ(g.error, "");
  auto run = slide_clip("Run", "Body/Leg", {0, 0, 0}, {0, 0, 1}, 0.25f);
  run->events.push_back({0.1f, "Footstep", {}});
  // Idle moves Body while Run moves Body/Leg, so each fade mixes clips that drive different parts
  // of the rig.
  auto idle = hold_clip("Idle", "Body", {0, 1, 0}, 1.0f);
  std::vector<ClipPlayer*> players;
  std::vector<ClipStateMachine*> machines;
  for (int i = 0; i < 10; ++i) {
    Object& a = rig(std::string("A").append(std::to_string(i)));
    a.add<EventCounter>();
    auto& p = a.add<ClipPlayer>();
    p.add_clip(run);
    p.add_clip(idle);
    players.push_back(&p);
    Object& b = rig(std::string("B").append(std::to_string(i)));
    b.add<EventCounter>();
    auto& sm = b.add<ClipStateMachine>();
    sm.add_clip(run);
    sm.add_clip(idle);
    sm.set_graph(g.graph);
    machines.push_back(&sm);
  }
  // Frames 0 to 19 of each cycle ask for Run and 20 to 39 for Idle. The request is repeated every
  // frame, so asking again for the clip already playing is measured too.
  auto frame = [&](int n) {
    for (ClipPlayer* p : players) p->cross_fade(n % 40 < 20 ? "Run" : "Idle", 0.2f);
    for (ClipStateMachine* sm : machines) sm->set_float("speed", n % 40 < 20 ? 1.0f : 0.0f);
    engine.run_frame(kFrame);
  };
  // Eighty frames are two full cycles, so both fade directions have run before counting starts.
  for (int n = 0; n < 80; ++n) frame(n);  // warm up: every list at its size
  const long before = allocation_count();
  ASSERT_GT(before, 0) << "the counter sees the set-up's allocations";
  // Carrying on from 80 keeps the cycle in step: 80 % 40 is 0, and the 120 frames make three more
  // cycles.
  for (int n = 80; n < 200; ++n) frame(n);
  // The difference is stored before the checks and lookups below, which may allocate themselves.
  const long during = allocation_count() - before;
  EXPECT_EQ(during, 0);
  // The frames did animate and fire events.
  EXPECT_GT(engine.find("A0")->get<EventCounter>()->footsteps, 3);
  EXPECT_GT(engine.find("B0")->get<EventCounter>()->footsteps, 3);
}

}  // namespace
}  // namespace hs::test
