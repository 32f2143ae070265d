// Tweens on a tiny scene built in code: timing against the time scale,
// where moves, turns and look-ats end, replacement and completions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kits/tween/tweens.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace hs::test {
namespace {

// One frame at 60 per second, so a tween of 0.5 s spans 30 frames; the frame counts in these tests
// are worked out from this.
constexpr double kDt = 1.0 / 60.0;

// Each test gets a fresh engine with an empty scene. The engine owns the Tweens service, and
// tweens is a borrowed pointer that is usable only while engine lives.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Tweens");
    tweens = &engine.add_service(std::make_unique<Tweens>(engine));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kDt);
  }
  // Runs frames until done is set; returns the real seconds that took, or
  // -1 when it never happened within the limit.
  double run_until(const bool& done, double limit_seconds) {
    // The limit is measured on the real clock rather than the game clock, so the wait still ends
    // when the time scale is tiny or zero.
    const double start = engine.clock().real_time();
    while (!done && engine.clock().real_time() - start < limit_seconds) engine.run_frame(kDt);
    return done ? engine.clock().real_time() - start : -1.0;
  }
  // Heading in degrees from the forward vector: 0 faces +Z, 90 faces +X. atan2 gives -180 to 180,
  // so an object set to 350 reads as -10.
  static float yaw_of(const Object& o) {
    const glm::vec3 f = o.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  Engine engine;
  Tweens* tweens = nullptr;
};

// Records the completions that reach it by name.
class Arrival : public Component {
 public:
  std::vector<std::string> calls;
  void arrived(std::string where) { calls.push_back(where); }
  // Registers the method under the text name that done_operation refers to; the two strings must
  // match.
  static void describe(ClassBuilder<Arrival>& c) { c.operation("arrived", &Arrival::arrived); }
};

using tween = TweenTest;

// expected_real is seconds divided by time_scale for a game-time tween, such as 0.1 / 0.01 = 10,
// and just seconds for a real-time one.
struct TimingCase {
  double time_scale;
  bool real_time;
  double seconds;
  double expected_real;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TimingCase;
// failures then show the case in words instead of raw bytes.
void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.seconds << " s of " << (c.real_time ? "real" : "game") << " time at scale " << c.time_scale
      << ", expected after " << c.expected_real << " s of real time";
}

// TweenTest already derives from ::testing::Test, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test base.
class tween_timing : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(tween_timing, GameTimeTweensStretchWithTheTimeScale) {
  const TimingCase c = GetParam();
  Object& o = engine.create_object("Mover");
  engine.clock().set_time_scale(c.time_scale);
  bool done = false;
  TweenSettings s;
  s.seconds = c.seconds;
  s.real_time = c.real_time;
  s.ease = Ease::Linear;
  s.on_done = [&] { done = true; };
  tweens->move_to(o, {10.0f, 0.0f, 0.0f}, s);

  // Halfway through in real time the object is halfway there, not done.
  const int half = static_cast<int>(std::lround(c.expected_real / 2.0 / kDt));
  frames(half);
  EXPECT_FALSE(done);
  // Linear easing makes the midpoint exactly 5. In the cases lasting 0.5 s a frame covers 10 / 30
  // = 0.33, so being one frame early or late breaks the 0.1 tolerance.
  EXPECT_NEAR(o.transform().position().x, 5.0f, 0.1f);

  // run_until counts from its own call, so the frames already run are added back. A timeout gives
  // -1 plus that half, which is far from the expected time in all four cases.
  const double took = run_until(done, c.expected_real * 2.0) + half * kDt;
  // Completion can be seen only at a frame boundary, hence a tolerance of one and a half frames.
  EXPECT_NEAR(took, c.expected_real, 1.5 * kDt);
  EXPECT_EQ(o.transform().position(), glm::vec3(10.0f, 0.0f, 0.0f)) << "ends exactly at the target";
}

INSTANTIATE_TEST_SUITE_P(tween, tween_timing,
                         ::testing::Values(TimingCase{0.01, false, 0.1, 10.0}, TimingCase{1.0, false, 0.5, 0.5},
                                           TimingCase{0.5, false, 1.0, 2.0}, TimingCase{0.01, true, 0.5, 0.5}),
                         [](const ::testing::TestParamInfo<TimingCase>& p) {
                           // The clock prefix keeps the names unique: two cases share scale 0.01
                           // and would otherwise both end in AtScale1Percent.
                           return std::string(p.param.real_time ? "RealTime" : "GameTime") + "AtScale" +
                                  std::to_string(static_cast<int>(p.param.time_scale * 100)) + "Percent";
                         });

TEST_F(tween, StandsStillWhileTheTimeScaleIsZero) {
  Object& o = engine.create_object("Mover");
  tweens->move_to(o, {0.0f, 4.0f, 0.0f});
  frames(10);
  const glm::vec3 part_way = o.transform().position();
  // Without movement before the freeze, the equality check below would pass even for a tween that
  // never ran.
  ASSERT_GT(part_way.y, 0.0f);
  engine.clock().set_time_scale(0.0);
  frames(600);
  EXPECT_EQ(o.transform().position(), part_way);
  EXPECT_TRUE(tweens->running(o, TweenKind::Move));
}

TEST_F(tween, LookAtEndsFacingItsPoint) {
  Object& o = engine.create_object("Camera");
  o.transform().set_position({1.0f, 2.0f, 3.0f});
  // Starts with pitch and roll as well as yaw, so that the check for no roll at the end has
  // something to prove.
  o.transform().set_euler({10.0f, 200.0f, 5.0f});
  const glm::vec3 point(-4.0f, 6.0f, 11.0f);
  bool done = false;
  TweenSettings s;
  s.seconds = 0.3;
  s.on_done = [&] { done = true; };
  tweens->look_at(o, point, s);
  ASSERT_GT(run_until(done, 2.0), 0.0);
  const glm::vec3 want = glm::normalize(point - o.transform().position());
  // A dot product above 0.99999 means the two directions are within about 0.26 degrees.
  EXPECT_GT(glm::dot(o.transform().forward(), want), 0.99999f);
  EXPECT_NEAR(o.transform().right().y, 0.0f, 1e-4f) << "no roll: world up stays up";
}

TEST_F(tween, LookAtFollowsAMovingTargetAndKeepsItsLastPlaceWhenItIsGone) {
  Object& camera = engine.create_object("Camera");
  Object& bullet = engine.create_object("Bullet");
  bullet.transform().set_position({0.0f, 0.0f, 10.0f});
  bool done = false;
  TweenSettings s;
  s.seconds = 0.5;
  s.on_done = [&] { done = true; };
  tweens->look_at(camera, bullet, s);
  // Ten of the tween's 30 frames run while the bullet moves from x = 0 to x = 10, so it is
  // destroyed a third of the way through, at (10, 0, 10).
  for (int i = 0; i < 10; ++i) {
    bullet.transform().translate({1.0f, 0.0f, 0.0f});
    frames(1);
  }
  const glm::vec3 last_seen = bullet.transform().position();
  engine.destroy(bullet);
  ASSERT_GT(run_until(done, 2.0), 0.0);
  // The camera stays at the origin, so the normalized position is itself the direction to look in.
  EXPECT_GT(glm::dot(camera.transform().forward(), glm::normalize(last_seen)), 0.99999f);
}

// From 350 to 10 the short way is 20 degrees through 0; the long way is 340 degrees through 180.
TEST_F(tween, RotateTakesTheShortestWay) {
  Object& o = engine.create_object("Gun");
  o.transform().set_euler({0.0f, 350.0f, 0.0f});
  bool done = false;
  TweenSettings s;
  s.seconds = 0.5;
  s.on_done = [&] { done = true; };
  tweens->rotate_to(o, euler_degrees({0.0f, 10.0f, 0.0f}), s);
  float widest = 0.0f;
  bool passed_zero = false;
  while (!done && engine.clock().real_time() < 2.0) {
    frames(1);
    const float yaw = yaw_of(o);
    widest = std::max(widest, std::abs(yaw));
    // A frame may step over 0 without landing on it, so anything within one degree counts.
    passed_zero = passed_zero || std::abs(yaw) < 1.0f;
  }
  ASSERT_TRUE(done);
  EXPECT_LE(widest, 10.001f) << "never further than 10 degrees from 0, so never near 180";
  EXPECT_TRUE(passed_zero);
  EXPECT_NEAR(yaw_of(o), 10.0f, 1e-3f);
}

TEST_F(tween, LocalSpaceFollowsTheParentAndWorldSpaceHoldsTheWorldPoint) {
  Object& rig = engine.create_object("Rig");
  Object& local = engine.create_object("Local", &rig);
  Object& world = engine.create_object("World", &rig);
  TweenSettings s;
  s.seconds = 0.5;
  s.space = TweenSpace::Local;
  tweens->move_to(local, {0.0f, 0.0f, -2.0f}, s);
  tweens->rotate_to(local, euler_degrees({0.0f, 90.0f, 0.0f}), s);
  s.space = TweenSpace::World;
  tweens->move_to(world, {5.0f, 0.0f, 0.0f}, s);
  frames(10);
  // Moves and turns the parent in mid-tween. The local child should still end at its local target,
  // while the world child has to make up for the change: world (5, 0, 0) is then local (-5, -3,
  // 0).
  rig.transform().set_position({0.0f, 3.0f, 0.0f});
  rig.transform().set_euler({0.0f, 180.0f, 0.0f});
  frames(60);
  EXPECT_LT(glm::length(local.transform().local_position() - glm::vec3(0.0f, 0.0f, -2.0f)), 1e-5f);
  EXPECT_NEAR(local.transform().local_euler().y, 90.0f, 1e-3f);
  EXPECT_LT(glm::length(world.transform().position() - glm::vec3(5.0f, 0.0f, 0.0f)), 1e-4f);
}

TEST_F(tween, ASecondMoveReplacesTheFirstButNotATurn) {
  Object& o = engine.create_object("Mover");
  int first_done = 0, second_done = 0, turn_done = 0;
  TweenSettings s;
  s.seconds = 1.0;
  s.on_done = [&] { ++first_done; };
  tweens->move_to(o, {10.0f, 0.0f, 0.0f}, s);
  TweenSettings turn;
  turn.seconds = 2.0;
  turn.on_done = [&] { ++turn_done; };
  tweens->rotate_to(o, euler_degrees({0.0f, 90.0f, 0.0f}), turn);
  frames(30);
  const glm::vec3 got_to = o.transform().position();
  ASSERT_GT(got_to.x, 1.0f);
  s.on_done = [&] { ++second_done; };
  tweens->move_to(o, {0.0f, 0.0f, 5.0f}, s);
  // The two are the new move and the turn; the replaced move must already be gone, before another
  // frame runs.
  EXPECT_EQ(tweens->count(), 2u);
  frames(1);
  // A restart from the origin would leave a gap of more than 1, because got_to.x was asserted to
  // be above 1.
  EXPECT_LT(glm::distance(o.transform().position(), got_to), 0.5f) << "the second starts where the first got to";
  frames(150);
  EXPECT_EQ(o.transform().position(), glm::vec3(0.0f, 0.0f, 5.0f));
  EXPECT_EQ(first_done, 0) << "a replaced tween runs no completion";
  EXPECT_EQ(second_done, 1);
  EXPECT_EQ(turn_done, 1) << "moving and turning are separate kinds";
}

// Destroys the object after 3 of 12 frames, with two kinds of tween running and both completion
// routes set, a callback and a named operation.
TEST_F(tween, OfADestroyedObjectEndsQuietly) {
  Object& o = engine.create_object("Doomed");
  Object& listener = engine.create_object("Listener");
  Arrival& arrival = listener.add<Arrival>();
  bool done = false;
  TweenSettings s;
  s.seconds = 0.2;
  s.on_done = [&] { done = true; };
  s.done_component = Ref<Component>(&arrival);
  s.done_operation = "arrived";
  tweens->move_to(o, {1.0f, 1.0f, 1.0f}, s);
  tweens->look_at(o, listener, s);
  frames(3);
  engine.destroy(o);
  frames(60);
  EXPECT_FALSE(done);
  EXPECT_TRUE(arrival.calls.empty());
  EXPECT_EQ(tweens->count(), 0u);
}

TEST_F(tween, CompletionsReachANamedOperationAndMayChainTheNextTween) {
  Object& o = engine.create_object("Camera");
  Arrival& arrival = o.add<Arrival>();
  TweenSettings back;
  back.seconds = 0.1;
  back.done_component = Ref<Component>(&arrival);
  back.done_operation = "arrived";
  back.done_argument = Value("home");
  TweenSettings out;
  out.seconds = 0.1;
  // Starts a move on the same object from inside the completion of its previous move, so the new
  // tween must survive the clean-up of the finished one. The lambda holds back by reference, so
  // back must outlive it.
  out.on_done = [&] { tweens->move_to(o, {0.0f, 0.0f, 0.0f}, back); };
  tweens->move_to(o, {0.0f, 0.0f, -2.0f}, out);
  frames(30);
  EXPECT_EQ(arrival.calls, std::vector<std::string>{"home"});
  EXPECT_EQ(o.transform().position(), glm::vec3(0.0f));

  // A misspelt operation is reported, not silently dropped.
  back.done_operation = "arived";
  tweens->move_to(o, {1.0f, 0.0f, 0.0f}, back);
  // Empties the queue first, so that the single event expected below can come only from the tween
  // with the wrong name.
  engine.events().drain();
  frames(30);
  const auto events = engine.events().drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].value.find("\"arived\""), std::string::npos) << events[0].value;
}

TEST(tween_ease, EveryCurveRunsFromZeroToOne) {
  // The list is kept by hand; a new curve is not tested until it is added here.
  const Ease all[] = {Ease::Linear,  Ease::InQuad,     Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,  Ease::OutCubic,
                      Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack};
  for (Ease e : all) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(ease(e, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(ease(e, 1.0f), 1.0f, 1e-6f);
    EXPECT_EQ(ease(e, 2.0f), ease(e, 1.0f)) << "clamped";
    float prev = 0.0f, peak = 0.0f;
    bool monotonic = true;
    for (int i = 1; i <= 100; ++i) {
      const float v = ease(e, static_cast<float>(i) / 100.0f);
      monotonic = monotonic && v >= prev - 1e-6f;
      peak = std::max(peak, v);
      prev = v;
    }
    // OutBack passes 1 and comes back down, so it cannot be monotonic and is checked for its
    // overshoot instead.
    if (e == Ease::OutBack) EXPECT_GT(peak, 1.05f) << "overshoots";
    else EXPECT_TRUE(monotonic);
  }
  EXPECT_GT(ease(Ease::OutCubic, 0.1f), 0.1f) << "the default starts brisk";
}

}  // namespace
}  // namespace hs::test
