// Clip playback: time and speed, wrap modes, cross-fades, events, and time
// scale, on small rigs built in code.
#include <gtest/gtest.h>

#include "tests/platform/animation/animation_fixture.h"

namespace hs::test {
namespace {

using anim_player = AnimationTest;

TEST_F(anim_player, NormalizedTimeFollowsClipSpeed) {
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(slide_clip("Walk", "Body/Leg", {0, 0, 0}, {0, 0, 2}, 2.0f, WrapMode::kOnce));
  player.set_clip_speed("Walk", 0.5f);
  frames(60);  // 1 s of game time; the clip started with the first frame
  EXPECT_NEAR(player.normalized_time("Walk"), 0.25, 1e-6);
  EXPECT_NEAR(player.clip_time("Walk"), 0.5, 1e-6);
  // The child shows the sampled pose: a quarter of the way.
  EXPECT_NEAR(leg(a).transform().local_position().z, 0.5f, 1e-4f);
  // Normalized time can be written, and the pose follows on the next frame.
  player.set_normalized_time("Walk", 0.75);
  frames(1);
  EXPECT_NEAR(leg(a).transform().local_position().z, 1.5f + 2.0f * 0.5f * kFrame / 2.0f, 1e-4f);
}

TEST_F(anim_player, TimeScaleZeroFreezesClipsAndFades) {
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(slide_clip("Run", "Body/Leg", {0, 0, 0}, {0, 0, 1}, 1.0f));
  player.add_clip(hold_clip("Idle", "Body/Leg", {0, 5, 0}, 1.0f));
  frames(6);
  player.cross_fade("Idle", 0.5f);
  frames(3);
  const double run_time = player.clip_time("Run");
  const float weight = player.clip_weight("Idle");
  const glm::vec3 pose = leg(a).transform().local_position();
  engine.clock().set_time_scale(0.0);
  frames(120);
  EXPECT_EQ(player.clip_time("Run"), run_time);
  EXPECT_EQ(player.clip_weight("Idle"), weight);
  EXPECT_EQ(leg(a).transform().local_position(), pose);
  engine.clock().set_time_scale(2.0);
  frames(1);
  EXPECT_NEAR(player.clip_time("Run"), run_time + 2.0 * kFrame, 1e-6);
}

TEST_F(anim_player, CrossFadeBlendsBothThenEndsOnTarget) {
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(hold_clip("Idle", "Body/Leg", {0, 0, 0}, 1.0f));
  player.add_clip(hold_clip("Run", "Body/Leg", {4, 0, 0}, 1.0f));
  frames(2);
  ASSERT_TRUE(player.is_playing("Idle"));
  EXPECT_EQ(leg(a).transform().local_position().x, 0.0f);

  player.cross_fade("Run", 0.5f);
  frames(15);  // half the fade
  const float x = leg(a).transform().local_position().x;
  EXPECT_GT(x, 0.5f);
  EXPECT_LT(x, 3.5f);
  EXPECT_NEAR(x, 2.0f, 0.2f);
  EXPECT_TRUE(player.is_playing("Idle"));
  EXPECT_TRUE(player.is_playing("Run"));

  // Asking again every frame (as walking code does) neither restarts nor slows the fade.
  for (int i = 0; i < 16; ++i) {
    player.cross_fade("Run", 0.5f);
    frames(1);
  }
  EXPECT_FALSE(player.is_playing("Idle"));
  EXPECT_EQ(player.clip_weight("Run"), 1.0f);
  frames(1);
  EXPECT_EQ(leg(a).transform().local_position(), glm::vec3(4, 0, 0));
}

TEST_F(anim_player, CrossFadeWithoutStoppingOthersKeepsThem) {
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(hold_clip("Idle", "Body/Leg", {0, 0, 0}, 1.0f));
  player.add_clip(hold_clip("Aim", "Body/Leg", {2, 0, 0}, 1.0f));
  frames(1);
  player.cross_fade("Aim", 0.25f, false);
  frames(30);
  EXPECT_TRUE(player.is_playing("Idle"));
  EXPECT_EQ(player.clip_weight("Idle"), 1.0f);
  EXPECT_EQ(player.clip_weight("Aim"), 1.0f);
  // Two full weights share the pose.
  EXPECT_NEAR(leg(a).transform().local_position().x, 1.0f, 1e-5f);
}

TEST_F(anim_player, FadingInFromNothingStartsFromTheRestPose) {
  Object& a = rig();
  leg(a).transform().set_local_position({0, 2, 0});
  auto& player = a.add<ClipPlayer>();
  player.set_play_on_start(false);
  player.add_clip(hold_clip("Up", "Body/Leg", {0, 4, 0}, 1.0f));
  frames(1);
  player.cross_fade("Up", 1.0f);
  frames(30);
  EXPECT_NEAR(leg(a).transform().local_position().y, 3.0f, 0.05f);
}

TEST_F(anim_player, PlayStopAndOnceClipsEndingAtTheirEnd) {
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(slide_clip("Idle", "Body/Leg", {0, 0, 0}, {0, 0, 1}, 1.0f));
  player.add_clip(slide_clip("Shoot", "Body/Leg", {0, 1, 0}, {0, 2, 0}, 0.25f, WrapMode::kOnce));
  frames(10);
  EXPECT_EQ(player.current_clip(), "Idle");

  // play stops the others and rewinds them.
  player.play("Shoot");
  EXPECT_FALSE(player.is_playing("Idle"));
  EXPECT_EQ(player.clip_time("Idle"), 0.0);
  frames(6);
  const double t = player.clip_time("Shoot");
  player.play("Shoot");  // already playing: keeps its place
  EXPECT_EQ(player.clip_time("Shoot"), t);

  // A once clip stops at its end, holding the end pose and a normalized
  // time of 1 so code waiting for it to pass a point sees it pass.
  frames(20);
  EXPECT_FALSE(player.is_playing("Shoot"));
  EXPECT_EQ(player.normalized_time("Shoot"), 1.0);
  EXPECT_EQ(leg(a).transform().local_position(), glm::vec3(0, 2, 0));
  // Playing it again starts it over.
  player.play("Shoot");
  frames(1);
  EXPECT_NEAR(player.clip_time("Shoot"), kFrame, 1e-9);

  player.stop_all();
  EXPECT_FALSE(player.is_playing());
  EXPECT_EQ(player.clip_time("Shoot"), 0.0);
}

TEST_F(anim_player, WrapModesPlaceTimeInsideTheClip) {
  MotionClip clip;
  clip.length = 2.0f;
  struct Case {
    WrapMode mode;
    double time;
    float expected;
  };
  const Case cases[] = {
      {WrapMode::kOnce, 0.5, 0.5f},          {WrapMode::kOnce, 3.0, 2.0f},
      {WrapMode::kClampForever, 7.0, 2.0f},  {WrapMode::kLoop, 2.5, 0.5f},
      {WrapMode::kLoop, 6.0, 0.0f},          {WrapMode::kLoop, -0.5, 1.5f},
      {WrapMode::kPingPong, 1.5, 1.5f},      {WrapMode::kPingPong, 2.5, 1.5f},
      {WrapMode::kPingPong, 4.5, 0.5f},      {WrapMode::kPingPong, 3.9, 0.1f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(clip.local_time(c.time, c.mode), c.expected, 1e-5f)
        << wrap_mode_name(c.mode) << " at " << c.time;
}

TEST_F(anim_player, ClampForeverKeepsPlayingPastItsEnd) {
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(slide_clip("Die", "Body/Leg", {0, 0, 0}, {0, -1, 0}, 0.5f, WrapMode::kClampForever));
  frames(60);
  EXPECT_TRUE(player.is_playing("Die"));
  EXPECT_NEAR(player.normalized_time("Die"), 2.0, 1e-6);
  EXPECT_EQ(leg(a).transform().local_position(), glm::vec3(0, -1, 0));
}

TEST_F(anim_player, RotationsSlerpTheShortWay) {
  auto clip = std::make_shared<MotionClip>();
  clip->name = "Turn";
  ClipTrack t;
  t.path = "Body";
  t.rotation = {{0.0f, euler_degrees({0, 170, 0})}, {1.0f, euler_degrees({0, -170, 0})}};
  clip->tracks.push_back(t);
  ASSERT_EQ(clip->finish(false), "");
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(clip);
  frames(30);  // halfway: through 180, not through 0
  const glm::vec3 fwd = a.find_path("Body")->transform().local_rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(fwd.z, -1.0f, 1e-3f);
}

// A 1 s looping clip with a footstep at 0.5 s and a mark at 0 s.
std::shared_ptr<MotionClip> stepping_clip(WrapMode wrap) {
  auto c = slide_clip("Run", "Body/Leg", {0, 0, 0}, {0, 0, 1}, 1.0f, wrap);
  c->events.push_back({0.5f, "Footstep", {}});
  c->events.push_back({0.0f, "Mark", Value("start")});
  EXPECT_EQ(c->finish(true), "");
  return c;
}

TEST_F(anim_player, EventsFireOncePerLoopEvenInLongFrames) {
  Object& a = rig();
  auto& counter = a.add<EventCounter>();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(stepping_clip(WrapMode::kLoop));
  frames(1);
  EXPECT_EQ(counter.marks.size(), 1u);  // the start of the first pass
  EXPECT_EQ(counter.footsteps, 0);
  frames(44);  // to 0.75 s: one footstep
  EXPECT_EQ(counter.footsteps, 1);
  EXPECT_EQ(counter.marks.size(), 1u);
  frames(60);  // to 1.75 s: the second pass started and stepped
  EXPECT_EQ(counter.footsteps, 2);
  EXPECT_EQ(counter.marks.size(), 2u);

  // One frame of 1/3 s real time at time scale 30 covers 10 s: ten loops.
  engine.clock().set_time_scale(30.0);
  frames(1, 1.0 / 3.0);
  EXPECT_EQ(counter.footsteps, 12);
  EXPECT_EQ(counter.marks.size(), 12u);
  // Time scale 0: nothing passes, nothing fires.
  engine.clock().set_time_scale(0.0);
  frames(30);
  EXPECT_EQ(counter.footsteps, 12);
}

TEST_F(anim_player, EventsOfOtherWrapModes) {
  struct Case {
    WrapMode wrap;
    double seconds;  // of play, in 1/60 s frames
    int footsteps;
    size_t marks;
  };
  // Ping-pong passes 0.5 once each way; its turn points fire once each.
  const Case cases[] = {
      {WrapMode::kOnce, 3.0, 1, 1},
      {WrapMode::kClampForever, 3.0, 1, 1},
      {WrapMode::kPingPong, 3.0, 3, 2},  // forward, back (reaching 0 at 2 s), forward
  };
  for (const Case& c : cases) {
    Object& a = rig(wrap_mode_name(c.wrap));
    auto& counter = a.add<EventCounter>();
    a.add<ClipPlayer>().add_clip(stepping_clip(c.wrap));
    frames(static_cast<int>(c.seconds * 60.0 + 0.5));
    EXPECT_EQ(counter.footsteps, c.footsteps) << wrap_mode_name(c.wrap);
    EXPECT_EQ(counter.marks.size(), c.marks) << wrap_mode_name(c.wrap);
    engine.destroy(a);
  }
}

TEST_F(anim_player, EventAtTheEndOfAOnceClipFires) {
  Object& a = rig();
  auto& counter = a.add<EventCounter>();
  auto clip = slide_clip("Bolt", "Body/Leg", {0, 0, 0}, {0, 0, 1}, 0.4f, WrapMode::kOnce);
  clip->events.push_back({0.4f, "Footstep", {}});
  ASSERT_EQ(clip->finish(true), "");
  a.add<ClipPlayer>().add_clip(clip);
  frames(1, 0.3);  // 0.3 s: not yet
  EXPECT_EQ(counter.footsteps, 0);
  frames(1, 0.3);  // steps past the end: clamped to it, fires
  EXPECT_EQ(counter.footsteps, 1);
  frames(10);
  EXPECT_EQ(counter.footsteps, 1);
}

TEST_F(anim_player, UnknownNamesAndChildrenAreReportedOnce) {
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(slide_clip("Walk", "Body/Tail", {0, 0, 0}, {1, 0, 0}, 1.0f));
  EXPECT_TRUE(logged("'Body/Tail'"));
  for (int i = 0; i < 5; ++i) player.cross_fade("Gallop", 0.3f);
  EXPECT_EQ(count_logged("no clip named 'Gallop'"), 1);
  EXPECT_FALSE(player.is_playing("Gallop"));
  frames(30);  // the unbound track animates nothing, and nothing breaks
  EXPECT_TRUE(player.is_playing("Walk"));
}

TEST_F(anim_player, OffScreenSwitchAsksTheOnScreenTest) {
  struct NeverSeen : OnScreenTest {
    bool on_screen(const Object&) const override { return false; }
  };
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(slide_clip("Walk", "Body/Leg", {0, 0, 0}, {0, 0, 1}, 1.0f));
  EXPECT_TRUE(player.animate_off_screen());
  engine.add_service<OnScreenTest>(std::make_unique<NeverSeen>());
  frames(15);
  EXPECT_GT(leg(a).transform().local_position().z, 0.2f);  // the default animates anyway
  player.set_animate_off_screen(false);
  const glm::vec3 held = leg(a).transform().local_position();
  frames(15);
  EXPECT_EQ(leg(a).transform().local_position(), held);  // no pose written while unseen
  EXPECT_NEAR(player.clip_time("Walk"), 0.5, 1e-6);      // but time runs on
}

TEST_F(anim_player, PlayQueuedWaitsForTheOthersToFinish) {
  Object& a = rig();
  auto& player = a.add<ClipPlayer>();
  player.add_clip(hold_clip("Die", "Body/Leg", {0, 1, 0}, 0.5f));
  player.set_wrap_mode("Die", WrapMode::kOnce);
  player.add_clip(hold_clip("Lie", "Body/Leg", {0, 2, 0}, 1.0f));
  frames(1);
  player.play_queued("Lie");
  frames(15);
  EXPECT_FALSE(player.is_playing("Lie"));
  frames(20);
  EXPECT_TRUE(player.is_playing("Lie"));
  EXPECT_FALSE(player.is_playing("Die"));
}

TEST_F(anim_player, CopiesPlayOnTheirOwnChildren) {
  Object& a = rig("Deer");
  auto& player = a.add<ClipPlayer>();
  player.add_clip(slide_clip("Walk", "Body/Leg", {0, 0, 0}, {0, 0, 1}, 1.0f));
  frames(30);
  Object& b = engine.copy(a);
  frames(15);
  // The copy started afresh and moves its own leg, not the original's.
  EXPECT_NEAR(b.get<ClipPlayer>()->clip_time("Walk"), 0.25, 1e-6);
  EXPECT_NEAR(leg(b).transform().local_position().z, 0.25f, 1e-4f);
  EXPECT_NEAR(leg(a).transform().local_position().z, 0.75f, 1e-4f);
}

}  // namespace
}  // namespace hs::test
