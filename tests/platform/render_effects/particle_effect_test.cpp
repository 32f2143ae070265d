// Particle effects: emission on game time, bursts, stop and end of life,
// looping, simulation space, the frame's batch, switching off and on, and
// repeatability for a seed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/render_effects/effects_fixture.h"

namespace hs::test {
namespace {

using render_effects_particles = EffectsTest;

TEST_F(render_effects_particles, EmitsAtItsRateOnGameTimeAndNotWhileTimeStands) {
  ParticleEffectSettings s = quiet_settings();
  s.rate = 30.0f;
  // The particles need a speed of their own here. Without motion, the unchanged position at time
  // scale 0 would prove nothing about stopped time.
  s.start_speed = FloatRange::constant(1.0f);
  ParticleEffect& fx = effect(s);
  frames(60);
  EXPECT_EQ(fx.particle_count(), 30u) << "one game second at 30 per second";

  engine.clock().set_time_scale(0.0);
  const glm::vec3 before = fx.particle_position(0);
  frames(60);
  EXPECT_EQ(fx.particle_count(), 30u) << "no emission at time scale 0";
  EXPECT_EQ(fx.particle_position(0), before) << "nor any motion";

  // At half scale, 60 frames make 0.5 s of game time. At 30 per second that adds 15 particles to
  // the 30 already there.
  engine.clock().set_time_scale(0.5);
  frames(60);
  EXPECT_EQ(fx.particle_count(), 45u) << "half a game second more";
}

TEST_F(render_effects_particles, EmissionWaitsForItsStartDelayAndStaysUnderMaxParticles) {
  ParticleEffectSettings s = quiet_settings();
  s.rate = 600.0f;
  s.start_delay = 0.5f;
  s.max_particles = 50;
  ParticleEffect& fx = effect(s);
  // 29 frames are about 0.483 s, just short of the 0.5 s delay. After 60 more, emission has run
  // for about 0.98 s, in which a rate of 600 asks for some 590 particles, so the 50 that remain
  // show the cap and not the rate.
  frames(29);
  EXPECT_EQ(fx.particle_count(), 0u);
  EXPECT_TRUE(fx.is_playing()) << "waiting out its delay counts as playing";
  frames(60);
  EXPECT_EQ(fx.particle_count(), 50u);
  fx.emit(10);
  EXPECT_EQ(fx.particle_count(), 50u) << "an explicit emit also waits for room";
}

TEST_F(render_effects_particles, TheQualityLevelsShareOfParticlesCapsEachEffect) {
  ParticleEffectSettings s = quiet_settings();
  s.rate = 600.0f;
  s.max_particles = 50;
  ParticleEffect& fx = effect(s);
  draw->set_particle_share(0.25f);
  frames(60);
  // A quarter of 50 is 12.5, so the expected 12 also fixes that a fractional cap is rounded down.
  // The rate offers 600 particles in this second, far more than either cap takes.
  EXPECT_EQ(fx.particle_count(), 12u);
  draw->set_particle_share(1.0f);
  // The share is read again as the effect runs, not fixed when it is created. Half a second at 600
  // per second offers 300 particles, plenty to fill the gap from 12 to 50.
  frames(30);
  EXPECT_EQ(fx.particle_count(), 50u) << "back to the full count when the level rises";
}

TEST_F(render_effects_particles, ABurstEmitsItsCountOncePerCycle) {
  struct Case {
    const char* what;
    bool looping;
    float duration;
    double frame;
    int frame_count;
    size_t expected;
  };
  // The expected numbers are bursts times 7. The one-shot runs 3 s but has a single 1 s cycle, so
  // it stays at 7. The looping case runs 170 frames, about 2.83 s, with cycles starting at 0, 1
  // and 2 s, hence 21; stopping short of 180 frames keeps it clear of a fourth start at 3 s. In
  // the last case the starts at 0, 0.1, 0.2 and 0.3 s all fall inside one frame, and none may be
  // skipped.
  const Case cases[] = {
      {"one-shot, long after", false, 1.0f, kFrame, 180, 7},
      {"looping, three cycles", true, 1.0f, kFrame, 170, 21},
      // One clamped frame (1/3 s) spans the starts of four 0.1 s cycles.
      {"looping, a long frame over short cycles", true, 0.1f, 1.0, 1, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleEffectSettings s = quiet_settings();
    s.looping = c.looping;
    s.duration = c.duration;
    s.bursts = {{0.0f, 7}};
    ParticleEffect& fx = effect(s);
    frames(c.frame_count, c.frame);
    EXPECT_EQ(fx.particle_count(), c.expected);
  }

  ParticleEffectSettings s = quiet_settings();
  s.bursts = {{0.5f, 4}};
  ParticleEffect& late = effect(s);
  // Frame 29 ends at about 0.483 s and frame 31 at about 0.517 s, so the checks sit on either side
  // of the burst at 0.5 s and do not depend on how rounding treats frame 30. The last 30 frames
  // then show that it does not fire twice.
  frames(29);
  EXPECT_EQ(late.particle_count(), 0u) << "a burst waits for its time in the cycle";
  frames(2);
  EXPECT_EQ(late.particle_count(), 4u);
  frames(30);
  EXPECT_EQ(late.particle_count(), 4u);
}

TEST_F(render_effects_particles, StopLetsLiveParticlesAgeOutAndClearRemovesThem) {
  ParticleEffectSettings s = quiet_settings();
  s.rate = 100.0f;
  s.lifetime = FloatRange::constant(0.5f);
  ParticleEffect& fx = effect(s);
  // One second is twice the lifetime, so births and deaths balance by now. The margin of 2 allows
  // for where births and deaths fall within a frame.
  frames(60);
  const size_t live = fx.particle_count();
  EXPECT_NEAR(double(live), 50.0, 2.0) << "steady state: rate x lifetime";

  fx.stop();
  EXPECT_FALSE(fx.is_playing());
  EXPECT_TRUE(fx.is_alive());
  // Three frames are 0.05 s, in which about 5 of the 50 particles reach their age limit. With the
  // 30 frames below, 0.55 s have passed since the stop, longer than the 0.5 s that even the
  // youngest one could live.
  frames(3);
  EXPECT_LT(fx.particle_count(), live) << "no new particles after stop";
  EXPECT_GT(fx.particle_count(), 0u) << "the live ones are not cut short";
  frames(30);
  EXPECT_EQ(fx.particle_count(), 0u);
  EXPECT_FALSE(fx.is_alive());

  fx.play();
  frames(30);
  // This has to hold before clear() is called, or the zero count after it would pass with nothing
  // removed.
  ASSERT_GT(fx.particle_count(), 0u);
  fx.clear();
  EXPECT_EQ(fx.particle_count(), 0u);
  EXPECT_TRUE(fx.is_playing()) << "clear keeps it playing";
}

TEST_F(render_effects_particles, ALoopingEffectKeepsGoingAndAOneShotEnds) {
  ParticleEffectSettings s = quiet_settings();
  s.duration = 0.5f;
  s.rate = 20.0f;
  s.lifetime = FloatRange::constant(0.25f);
  ParticleEffect& looping = effect(s, "Looping");
  // Both effects share every setting but this one, so any difference between them below comes from
  // looping.
  s.looping = false;
  ParticleEffect& once = effect(s, "Once");

  frames(20);  // 1/3 s
  EXPECT_TRUE(once.is_playing());
  frames(12);  // past 0.5 s
  EXPECT_FALSE(once.is_playing()) << "its cycle is over";
  EXPECT_TRUE(once.is_alive()) << "its last particles still live";
  // At 32 frames (0.53 s) the one-shot has ended its 0.5 s cycle, but particles born near its end
  // live on for 0.25 s. At 52 frames (0.87 s) the last of them, due by about 0.75 s, are gone.
  frames(20);
  EXPECT_FALSE(once.is_alive());
  EXPECT_EQ(once.particle_count(), 0u);

  frames(120);
  EXPECT_TRUE(looping.is_playing());
  // Rate times lifetime gives 20 x 0.25 = 5 live particles, however many cycles have gone by.
  EXPECT_NEAR(double(looping.particle_count()), 5.0, 1.0);

  once.play();
  EXPECT_TRUE(once.is_playing()) << "a finished one-shot plays again";
  frames(12);
  EXPECT_GT(once.particle_count(), 0u);
}

TEST_F(render_effects_particles, WorldParticlesStayBehindAndLocalOnesRideWithTheEmitter) {
  ParticleEffectSettings s = quiet_settings();
  s.shape = EmitterShape::Sphere;
  s.radius = 1.0f;
  s.bursts = {{0.0f, 5}};
  // Both start away from the origin and turned, so birth places count too.
  const glm::vec3 start(1.0f, 0.0f, 2.0f);
  const glm::quat start_turn = euler_degrees({0.0f, 30.0f, 0.0f});
  ParticleEffect& world = effect(s, "World", start);
  s.space = EffectSpace::Local;
  ParticleEffect& local = effect(s, "Local", start);
  world.transform().set_rotation(start_turn);
  local.transform().set_rotation(start_turn);
  // The burst at time 0 fires in this first frame, while both emitters still have their starting
  // place and turn.
  frames(1);
  ASSERT_EQ(world.particle_count(), 5u);
  ASSERT_EQ(local.particle_count(), 5u);
  std::vector<glm::vec3> world_before, local_before;
  for (size_t i = 0; i < 5; ++i) {
    world_before.push_back(world.particle_position(i));
    local_before.push_back(local.particle_position(i));
  }

  const glm::vec3 moved(10.0f, 2.0f, -3.0f);
  const glm::quat turned = euler_degrees({0.0f, 90.0f, 0.0f});
  world.transform().set_position_and_rotation(moved, turned);
  local.transform().set_position_and_rotation(moved, turned);
  frames(1);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const glm::vec3 w = world.particle_position(i);
    const glm::vec3 l = local.particle_position(i);
    // Undoes the starting move and turn to get the birth place in the emitter's own frame. A local
    // particle must keep this offset, so turning and moving it by the new transform gives the
    // place expected now, while a world particle must not have moved at all.
    const glm::vec3 offset = glm::inverse(start_turn) * (local_before[i] - start);
    const glm::vec3 expected = moved + turned * offset;
    EXPECT_LE(glm::length(offset), 1.0f + 1e-4f) << "born inside the sphere round the emitter";
    EXPECT_NEAR(glm::distance(w, world_before[i]), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(l, expected), 0.0f, 1e-4f);
  }
  // The draw list shows the same places.
  ASSERT_EQ(draw->effects().size(), 2u);
  // The local effect was created second, and its batch is expected second too.
  EXPECT_NEAR(glm::distance(draw->effects()[1].particles[0].position, local.particle_position(0)), 0.0f, 1e-5f);
}

TEST_F(render_effects_particles, TheBatchCarriesTheLayerLookAndLifeCurves) {
  ParticleEffectSettings s = quiet_settings();
  s.bursts = {{0.0f, 3}};
  s.lifetime = FloatRange::constant(1.0f);
  s.start_size = FloatRange::constant(0.2f);
  s.start_color = ColorRange::constant({1.0f, 0.5f, 0.25f, 1.0f});
  s.size_over_life = FloatCurve::line(1.0f, 3.0f);
  s.color_over_life = ColorCurve::line({1, 1, 1, 1}, {1, 1, 1, 0});
  s.start_velocity = {0.0f, -10.0f, 0.0f};
  s.blend = EffectBlend::Additive;
  s.sprite = EffectSprite::Streak;
  s.streak_seconds = 0.1f;
  ParticleEffect& fx = effect(s);
  fx.object().set_layer(7);
  // After 0.5 s of a 1 s life both curves are read at their middle: size is 0.2 x 2 = 0.4 and
  // alpha is 1 x 0.5, while green keeps its starting 0.5 because the colour curve holds it at 1.
  // The streak is velocity times streak_seconds, -10 x 0.1 = -1.
  frames(30);  // half their life
  ASSERT_EQ(draw->effects().size(), 1u);
  const EffectBatch& b = draw->effects()[0];
  EXPECT_EQ(b.layer, 7);
  EXPECT_EQ(b.blend, EffectBlend::Additive);
  EXPECT_EQ(b.sprite, EffectSprite::Streak);
  ASSERT_EQ(b.particles.size(), 3u);
  const EffectParticle& p = b.particles[0];
  EXPECT_NEAR(p.size, 0.4f, 0.01f) << "0.2 grown to twice at half life";
  EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
  EXPECT_NEAR(p.stretch.y, -1.0f, 1e-4f) << "a streak runs along its motion";
  EXPECT_NEAR(p.position.y, -5.0f, 0.1f) << "half a second at 10 m/s down";

  // That makes 61 frames, just past the 1 s life.
  frames(31);
  EXPECT_TRUE(draw->effects().empty()) << "nothing left to draw, no batch";
}

TEST_F(render_effects_particles, GravityAndDragShapeTheFlight) {
  ParticleEffectSettings s = quiet_settings();
  s.bursts = {{0.0f, 1}};
  s.gravity_factor = 1.0f;
  ParticleEffect& falling = effect(s, "Falling");
  // Gravity goes back to zero so that drag alone acts on the second effect.
  s.gravity_factor = 0.0f;
  s.start_velocity = {4.0f, 0.0f, 0.0f};
  s.drag = 2.0f;
  ParticleEffect& slowed = effect(s, "Slowed");
  frames(60);
  // Free fall for 1 s is 4.905 m. Moving in steps of 1/60 s can miss the exact curve by about 0.08
  // m, which the margin covers.
  EXPECT_NEAR(falling.particle_position(0).y, -0.5f * 9.81f, 0.15f);
  // 4/2 * (1 - e^-2) = 1.73 m, against 4 m without drag.
  EXPECT_NEAR(slowed.particle_position(0).x, 1.73f, 0.05f);
}

TEST_F(render_effects_particles, SwitchedOffItStopsAndHidesAndSwitchedOnItPlaysAgain) {
  ParticleEffectSettings s = quiet_settings();
  s.rate = 30.0f;
  ParticleEffect& fx = effect(s);
  s.play_on_start = false;
  ParticleEffect& waits = effect(s, "Waits");
  frames(30);
  ASSERT_GT(fx.particle_count(), 0u);
  EXPECT_FALSE(waits.is_playing());
  EXPECT_EQ(waits.particle_count(), 0u);

  fx.object().set_shown(false);
  // Started by hand first, so that hiding it has something to stop. This also shows that an
  // earlier play() is not remembered when the object is shown again.
  waits.play();
  waits.object().set_shown(false);
  frames(1);
  EXPECT_FALSE(fx.is_playing());
  EXPECT_EQ(fx.particle_count(), 0u);
  EXPECT_FALSE(waits.is_playing());
  EXPECT_TRUE(draw->effects().empty());

  waits.play();
  waits.emit(3);
  EXPECT_FALSE(waits.is_playing()) << "a switched-off effect does not play";
  EXPECT_EQ(waits.particle_count(), 0u);
  fx.object().set_shown(true);
  waits.object().set_shown(true);
  EXPECT_TRUE(fx.is_playing());
  EXPECT_FALSE(waits.is_playing()) << "without play-on-start it waits for play()";
  frames(30);
  // 30 frames at 30 per second give 15, so the count starts from zero again and the particles from
  // before the switch do not come back.
  EXPECT_EQ(fx.particle_count(), 15u);

  fx.set_enabled(false);
  EXPECT_EQ(fx.particle_count(), 0u) << "switching the component off does the same";
}

// Two runs with one seed lay the same particles down; another seed does not.
std::vector<glm::vec3> rain_after_one_second(uint64_t seed) {
  // Each call builds an engine of its own, so no random state carries over from one run to the
  // next and the seed is the only input that differs.
  Engine engine(EngineConfig{std::filesystem::path(HS_SOURCE_DIR) / "content", seed});
  engine.events().set_echo(false);
  engine.open_empty_scene("Rain");
  engine.add_service(std::make_unique<FrameDrawData>());
  auto& fx = engine.create_object("Rain").add<ParticleEffect>();
  fx.use_preset("rain");
  fx.play();
  for (int i = 0; i < 60; ++i) engine.run_frame(kFrame);
  std::vector<glm::vec3> out;
  for (size_t i = 0; i < fx.particle_count(); ++i) out.push_back(fx.particle_position(i));
  return out;
}

TEST(render_effects_seed, TheSameSeedRepeatsTheSameParticles) {
  const auto a = rain_after_one_second(7);
  const auto b = rain_after_one_second(7);
  const auto c = rain_after_one_second(8);
  // Guards the comparisons below: two empty or nearly empty lists could be equal without showing
  // that anything repeats.
  ASSERT_GT(a.size(), 500u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
}  // namespace hs::test
