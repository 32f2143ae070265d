/*
 * Drives components through creation, showing, starting, frames, hiding and destruction, and
 * checks the order in which their callbacks run. Probes write each callback to a shared journal as
 * label.event, and the tests read it with take_journal, which also empties it. The fixture
 * therefore clears the journal before each test, and a test that cares only about later events
 * takes it once more. Work put off to a frame, such as starts and destruction, shows up only after
 * run_frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "tests/platform/core/probe.h"
#include "tests/support/frame_step.h"

namespace hs::test {
namespace {

// Gives the size of the list when the entry is missing, so a missing entry compares as later than
// every present one.
size_t index_of(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<size_t>(std::find(v.begin(), v.end(), s) - v.begin());
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    take_journal();
    engine.open_empty_scene();
  }
  Probe& probe(Object& o, const std::string& label) {
    auto& p = o.add<Probe>();
    p.label = label;
    return p;
  }
  Engine engine;
};

TEST_F(Lifecycle, EveryCreationOfAShownTreeRunsBeforeAnyStartAndStartsBeforeFirstFrame) {
  // Build a hidden tree in code, then show it: both creations precede both starts.
  Object& a = engine.create_object("A");
  // Hidden before any probe is added, so adding them creates nothing and both creations wait for
  // the parent to be shown.
  a.set_shown(false);
  Object& b = engine.create_object("B", &a);
  probe(a, "a");
  probe(b, "b");
  EXPECT_TRUE(take_journal().empty()) << "nothing runs while hidden";
  a.set_shown(true);
  engine.run_frame(kDt);
  auto j = take_journal();
  // Proves that the entry is there at all before the order checks rely on its index.
  ASSERT_LT(index_of(j, "b.create"), j.size());
  EXPECT_LT(index_of(j, "a.create"), index_of(j, "a.start"));
  EXPECT_LT(index_of(j, "b.create"), index_of(j, "a.start"));
  EXPECT_LT(index_of(j, "a.start"), index_of(j, "a.frame"));
  EXPECT_LT(index_of(j, "b.start"), index_of(j, "a.frame"));
}

TEST_F(Lifecycle, HiddenObjectIsCreatedWhenFirstShownAndOnlyOnce) {
  Object& o = engine.create_object("O");
  o.set_shown(false);
  probe(o, "o");
  engine.run_frame(kDt);
  EXPECT_TRUE(take_journal().empty());
  // Three switches with no frame between them. Creation comes once, with the first showing; on and
  // off follow each switch at once; start waits for the next frame.
  o.set_shown(true);
  o.set_shown(false);
  o.set_shown(true);
  engine.run_frame(kDt);
  EXPECT_EQ(take_journal(), (std::vector<std::string>{"o.create", "o.on", "o.off", "o.on", "o.start", "o.frame"}));
}

TEST_F(Lifecycle, HidingAParentSwitchesChildrenOffAndStopsTheirFrames) {
  Object& parent = engine.create_object("P");
  Object& child = engine.create_object("C", &parent);
  Probe& p = probe(child, "c");
  engine.run_frame(kDt);
  parent.set_shown(false);
  EXPECT_FALSE(child.shown());
  // shown_self is the child's own flag and hiding the parent leaves it set, while shown also takes
  // the parents into account.
  EXPECT_TRUE(child.shown_self());
  engine.run_frame(kDt);
  engine.run_frame(kDt);
  // Only the frame before the hiding counts; the two after it add nothing.
  EXPECT_EQ(p.frames, 1);
  auto j = take_journal();
  EXPECT_EQ(j.back(), "c.off");
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndEmptiesHandles) {
  Object& victim = engine.create_object("Victim");
  Probe& vp = probe(victim, "v");
  Ref<Object> victim_ref(&victim);
  Ref<Probe> probe_ref(&vp);

  // A component that destroys the victim during its frame, then checks it is still there.
  struct Killer : Component {
    Ref<Object> target;
    bool still_there_after_destroy = false;
    void on_frame() override {
      // Destroying the target empties this handle, so any later frame has to stop here before
      // using it.
      if (!target) return;
      engine().destroy(*target);
      // Within the frame the handle still reads as full, because destroy only marks the object;
      // both handles read empty once run_frame returns.
      still_there_after_destroy = static_cast<bool>(target);
    }
  };
  Object& k = engine.create_object("Killer");
  Killer& killer = k.add<Killer>();
  killer.target = victim_ref;
  engine.run_frame(kDt);
  EXPECT_TRUE(killer.still_there_after_destroy);
  EXPECT_FALSE(victim_ref);
  EXPECT_FALSE(probe_ref);
  EXPECT_EQ(engine.find("Victim"), nullptr);
  auto j = take_journal();
  EXPECT_LT(index_of(j, "v.off"), index_of(j, "v.destroy"));

  // A new object may reuse the slot; the old handle must still read empty.
  Object& fresh = engine.create_object("Fresh");
  EXPECT_FALSE(victim_ref);
  EXPECT_TRUE(Ref<Object>(&fresh));
}

TEST_F(Lifecycle, DestroyAfterDelayRunsOnGameTime) {
  Object& o = engine.create_object("Timed");
  Ref<Object> r(&o);
  engine.destroy(o, 1.0);
  engine.clock().set_time_scale(0.5);
  for (int i = 0; i < 110; ++i) engine.run_frame(kDt);  // 1.83 s real, 0.92 s game
  EXPECT_TRUE(r);
  // 12 more frames make 122, about 2.03 s real and 1.02 s game, just past the delay of 1.
  for (int i = 0; i < 12; ++i) engine.run_frame(kDt);
  EXPECT_FALSE(r);
}

TEST_F(Lifecycle, DisabledComponentGetsNoFramesUntilEnabled) {
  Object& o = engine.create_object("O");
  Probe& p = probe(o, "p");
  p.set_enabled(false);
  engine.run_frame(kDt);
  EXPECT_EQ(p.frames, 0);
  p.set_enabled(true);
  engine.run_frame(kDt);
  EXPECT_EQ(p.frames, 1);
  EXPECT_TRUE(p.started());
}

TEST_F(Lifecycle, MessagesReachTheObjectAndItsParentsByOperationName) {
  Object& root = engine.create_object("Root");
  Object& mid = engine.create_object("Mid", &root);
  Object& leaf = engine.create_object("Leaf", &mid);
  probe(root, "root");
  probe(leaf, "leaf");
  // Drops the creation entries, so the next look at the journal holds only the messages.
  take_journal();
  // The message goes from the leaf up to the root. Mid has no component and is passed over without
  // stopping it, and one answer anywhere is enough for true.
  EXPECT_TRUE(leaf.send_message_upwards("hit", Value(7)));
  EXPECT_EQ(take_journal(), (std::vector<std::string>{"leaf.hit7", "root.hit7"}));
  // A plain send stays on the one object: the probes above and below mid would both answer, yet
  // the result is false.
  EXPECT_FALSE(mid.send_message("hit", Value(1)));
  EXPECT_FALSE(leaf.send_message("no_such_operation"));
}

}  // namespace
}  // namespace hs::test
