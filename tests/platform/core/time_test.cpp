/*
 * Runs whole engines frame by frame at a fixed step and checks how time scale, pausing and
 * clamping affect delayed calls, sequences and physics steps. Small probe components write down
 * when they fire or how often they step, and the tests read those fields between frames. Tests
 * that need a clock build their own Engine, so a scale set in one cannot leak into another. The
 * last test needs no engine and checks the random number ranges and seeding.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scheduler.h"
#include "tests/platform/core/probe.h"
#include "tests/support/frame_step.h"

namespace hs::test {
namespace {

// Records when its delayed call and its timed sequence fire.
class Timekeeper : public Component {
 public:
  // Real time starts at zero and grows, so a negative value means "has not fired"; the tests check
  // for exactly that.
  double fired_at_real = -1.0;
  double seq_game_at = -1.0;
  double seq_real_at = -1.0;
  int seq_frames = 0;

  void fire() { fired_at_real = engine().clock().real_time(); }

  // Waits in game time but notes real time, so the stretch shows: 3 game seconds at scale 0.01 are
  // noted at about 300.
  Sequence on_game_time(double s) {
    co_await game_seconds(s);
    seq_game_at = engine().clock().real_time();
  }
  Sequence on_real_time(double s) {
    co_await real_seconds(s);
    seq_real_at = engine().clock().real_time();
  }
  // Has no end of its own, so it stops only when its object or component does. It counts before it
  // waits, which makes the count 1 as soon as it starts.
  Sequence count_frames() {
    for (;;) {
      ++seq_frames;
      co_await next_frame();
    }
  }
  // Delayed calls name their target by string, so this name must match the one given to
  // call_later.
  static void describe(ClassBuilder<Timekeeper>& c) { c.operation("fire", &Timekeeper::fire); }
};

struct ScaleCase {
  double scale;
  double game_delay;
  // Game delay divided by scale: 3 / 0.01 = 300. Scale 0 has no such quotient, hence the negative
  // marker.
  double expected_real;  // < 0: never within the run
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << "scale " << c.scale << ", " << c.game_delay << " s of game time, expected after " << c.expected_real
      << " s of real time";
}

class DelaysAtScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DelaysAtScale, GameTimeStretchesAndRealTimeDoesNot) {
  const ScaleCase c = GetParam();
  Engine engine;
  engine.open_empty_scene();
  Timekeeper& t = engine.create_object("T").add<Timekeeper>();
  engine.clock().set_time_scale(c.scale);
  t.call_later("fire", c.game_delay);
  t.start_sequence(t.on_game_time(c.game_delay));
  t.start_sequence(t.on_real_time(2.0));
  // Long enough for the slowest case, 300 s, with 20 s to spare. Rounding keeps a quotient just
  // under a whole number from losing a frame.
  const int frames = static_cast<int>(std::lround(320.0 / kDt));
  for (int i = 0; i < frames; ++i) engine.run_frame(kDt);
  if (c.expected_real < 0) {
    EXPECT_LT(t.fired_at_real, 0.0);
    EXPECT_LT(t.seq_game_at, 0.0);
  } else {
    // Time moves only in run_frame, so firing lands on a frame rather than on the exact second;
    // two frames of slack cover that.
    EXPECT_NEAR(t.fired_at_real, c.expected_real, 2 * kDt);
    EXPECT_NEAR(t.seq_game_at, c.expected_real, 2 * kDt);
  }
  EXPECT_NEAR(t.seq_real_at, 2.0, 2 * kDt) << "real-time waits ignore the scale";
}

INSTANTIATE_TEST_SUITE_P(Scales, DelaysAtScale,
                         ::testing::Values(ScaleCase{1.0, 3.0, 3.0}, ScaleCase{0.01, 3.0, 300.0},
                                           ScaleCase{0.0, 3.0, -1.0}),
                         [](const ::testing::TestParamInfo<ScaleCase>& p) {
                           // Test names may hold only letters, digits and underscores, so 0.01
                           // becomes "Scale1Percent". The cast drops fractions of a percent, so
                           // two scales within the same percent would clash.
                           return "Scale" + std::to_string(static_cast<int>(p.param.scale * 100)) + "Percent";
                         });

// The tests' advance_game: a stopped clock fails the test rather than
// hanging it, and a very slow one still gets where it was asked to.
TEST(frameStep, AdvancingGameTimeFailsOnAStoppedClockAndWaitsOutASlowOne) {
  Engine engine;
  int frames = 0;
  auto frame = [&] {
    engine.run_frame(kDt);
    ++frames;
  };
  engine.clock().set_time_scale(0.0);
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    // The expected failure lands in the array instead of failing this test. The inner scope ends
    // before the checks below, so their own failures are reported normally.
    advance_game(engine, 1.0, frame);
  }
  // Must be an ASSERT: reading result 0 from an empty array would abort the program.
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("game time stopped"), std::string::npos);
  EXPECT_EQ(frames, kStoppedClockFrames);

  engine.clock().set_time_scale(0.01);
  frames = 0;
  const double from = engine.clock().game_time();
  advance_game(engine, 0.5, frame);
  EXPECT_GE(engine.clock().game_time() - from, 0.5 - 1e-9);
  // Half a game second at scale 0.01 is 50 real seconds, about 3000 frames at sixty a second.
  EXPECT_NEAR(frames, 0.5 / 0.01 / kDt, 2);
}

TEST(Sequences, EndWhenTheirObjectIsSwitchedOffOrDestroyed) {
  Engine engine;
  engine.open_empty_scene();
  Object& o = engine.create_object("O");
  Timekeeper& t = o.add<Timekeeper>();
  t.start_sequence(t.count_frames());
  EXPECT_EQ(t.seq_frames, 1) << "the body runs up to its first wait at once";
  engine.run_frame(kDt);
  engine.run_frame(kDt);
  EXPECT_EQ(t.seq_frames, 3);
  o.set_shown(false);
  engine.run_frame(kDt);
  o.set_shown(true);
  engine.run_frame(kDt);
  // Had hiding only suspended the sequence, the frame after showing the object again would have
  // made this 4.
  EXPECT_EQ(t.seq_frames, 3) << "switched off ends it for good";

  t.start_sequence(t.count_frames());
  engine.destroy(o);
  engine.run_frame(kDt);
  EXPECT_EQ(engine.scheduler().sequence_count(), 0u);
}

TEST(DelayedCalls, EndWithTheirComponentAndCanBeCancelled) {
  Engine engine;
  engine.open_empty_scene();
  Object& o = engine.create_object("O");
  Timekeeper& t = o.add<Timekeeper>();
  t.call_later("fire", 0.5);
  EXPECT_TRUE(t.is_call_pending("fire"));
  t.cancel_call("fire");
  EXPECT_FALSE(t.is_call_pending("fire"));
  // About one second, twice the delay, so a call that outlived its cancelling would have fired by
  // now.
  for (int i = 0; i < 60; ++i) engine.run_frame(kDt);
  EXPECT_LT(t.fired_at_real, 0.0);

  t.call_later("fire", 0.5);
  engine.destroy(o);
  for (int i = 0; i < 60; ++i) engine.run_frame(kDt);  // must not touch the dead component
  EXPECT_FALSE(engine.scheduler().pending(t, "fire"));
}

// Counts physics steps.
class StepCounter : public Component {
 public:
  int steps = 0;
  void on_physics_step() override { ++steps; }
};

TEST(PhysicsSteps, FiftyPerRealSecondInSlowMotionWithAScaledStep) {
  Engine engine;
  engine.open_empty_scene();
  StepCounter& s = engine.create_object("S").add<StepCounter>();
  engine.run_frame(kDt);  // start
  s.steps = 0;
  engine.clock().set_time_scale(0.01);
  // The step is in game time, so it shrinks with the scale: 0.0002 / 0.01 is 0.02 real seconds,
  // still 50 steps a second.
  engine.clock().set_physics_step(0.02 * 0.01);
  // The first slow frame also spends the game time left over from before.
  engine.run_frame(kDt);
  // A leftover of 1/60 s is worth about 83 of these tiny steps, enough to spoil the count.
  s.steps = 0;
  for (int i = 0; i < 600; ++i) engine.run_frame(kDt);  // 10 real seconds
  EXPECT_NEAR(s.steps / 10.0, 50.0, 1.0);

  // At scale 1 with the normal step: also 50 per second; at scale 0: none.
  engine.clock().set_time_scale(1.0);
  engine.clock().set_physics_step(0.02);
  s.steps = 0;
  for (int i = 0; i < 600; ++i) engine.run_frame(kDt);
  EXPECT_NEAR(s.steps / 10.0, 50.0, 1.0);
  engine.clock().set_time_scale(0.0);
  s.steps = 0;
  for (int i = 0; i < 60; ++i) engine.run_frame(kDt);
  EXPECT_EQ(s.steps, 0);
}

// The time's one owner: the highest claim held decides the scale, the
// physics step follows it, and a pause stands game time still without
// touching the claims.
TEST(TimeKeeperClaims, TheHighestClaimDecidesAndThePauseIsAFlag) {
  Engine engine;
  TimeKeeper& time = engine.time();
  struct Step {
    const char* what;
    std::function<void()> act;
    double scale;
  };
  // Rows build on each other, so their order matters. Rank decides, not the smallest scale: 0.001
  // beats 1e-7 while the verdict is held. The 0.3 set beneath shows only once both higher claims
  // are gone.
  const std::vector<Step> steps = {
      {"bullet time", [&] { time.request(TimeClaim::kSlow, 0.01); }, 0.01},
      {"a briefing hold over it", [&] { time.request(TimeClaim::kBriefing, 1e-7); }, 1e-7},
      {"the verdict over both", [&] { time.request(TimeClaim::kOutcome, 0.001); }, 0.001},
      {"the slow motion climbing beneath", [&] { time.request(TimeClaim::kSlow, 0.3); }, 0.001},
      {"the verdict gone", [&] { time.release(TimeClaim::kOutcome); }, 1e-7},
      {"the hold gone", [&] { time.release(TimeClaim::kBriefing); }, 0.3},
      {"bullet time over", [&] { time.release(TimeClaim::kSlow); }, 1.0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_DOUBLE_EQ(engine.clock().time_scale(), s.scale);
    EXPECT_DOUBLE_EQ(engine.clock().physics_step(), s.scale * TimeKeeper::kStepAtFullSpeed);
  }
  time.request(TimeClaim::kSlow, 0.5);
  time.set_paused(true);
  // No claim of this kind is held here; the pause outranks even the highest one.
  EXPECT_TRUE(time.overruled(TimeClaim::kOutcome));
  const double game = engine.clock().game_time();
  for (int i = 0; i < 30; ++i) engine.run_frame(1.0 / 60.0);
  EXPECT_DOUBLE_EQ(engine.clock().game_time(), game) << "paused, game time stands";
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 0.5) << "and the slow motion waits beneath";
  time.set_paused(false);
  engine.run_frame(1.0 / 60.0);
  // Exactly one frame at half speed: the 30 paused frames are not made up afterwards.
  EXPECT_NEAR(engine.clock().game_time() - game, 0.5 / 60.0, 1e-9);
  // The 0.5 claim is still held here, so reset has to drop it for the scale to return to 1.
  time.reset();
  EXPECT_DOUBLE_EQ(engine.clock().time_scale(), 1.0);
}

TEST(Clock, LongFramesAreClampedForGameTimeButNotRealTime) {
  Engine engine;
  engine.open_empty_scene();
  engine.run_frame(5.0);
  EXPECT_DOUBLE_EQ(engine.clock().real_time(), 5.0);
  EXPECT_NEAR(engine.clock().game_time(), Clock::kMaxFrameSeconds, 1e-9);
  EXPECT_EQ(engine.clock().frame_count(), 1u);
}

TEST(RandomNumbers, IntegerUpperBoundIsExcludedAndSeedsRepeat) {
  Random a(42), b(42);
  bool saw_lo = false, saw_top = false;
  for (int i = 0; i < 2000; ++i) {
    int v = a.range(0, 3);
    EXPECT_EQ(v, b.range(0, 3));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    saw_lo |= v == 0;
    saw_top |= v == 2;
    float f = a.range(-1.0f, 1.0f);
    // Drawn and thrown away to keep both generators in step; without it the next integers would
    // differ.
    b.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(saw_lo && saw_top);
  EXPECT_EQ(a.range(5, 5), 5);
  // An empty or reversed range gives back its lower bound.
  EXPECT_EQ(a.range(5, 2), 5);
}

}  // namespace
}  // namespace hs::test
