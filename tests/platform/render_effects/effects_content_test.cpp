// Effects in content: scene files declare them by name, name a preset and
// override its fields; bad values are named by the loader; operations are
// reachable by name; copies start afresh; every preset plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/scene_file.h"
#include "platform/render/effects/render_effects_classes.h"
#include "tests/platform/core/content_dir.h"
#include "tests/platform/render_effects/effects_fixture.h"

namespace hs::test {
namespace {

using render_effects_content = EffectsTest;

// Feeds JSON to the scene and preset loaders and checks the resulting settings, error texts and
// running effects. Tests of scene loading go through SceneRun, which writes a one-scene content
// folder, opens the scene and keeps the loader's error for the test to judge. Tests that need
// running effects but no scene file use the fixture's engine on the shipped content. The preset
// test writes files of its own, so that it can include broken ones. Expected particle counts
// follow from rate, frame count and the fixed frame time, and would change with any of them.
const std::filesystem::path kShippedContent = std::filesystem::path(HS_SOURCE_DIR) / "content";

// An engine on a one-scene content folder; returns the loader's error.
struct SceneRun {
  // Takes the array of objects alone and wraps it into a scene file. The order matters: the files
  // must exist and the component classes must be registered before the scene is opened, since the
  // scene refers to both by name.
  explicit SceneRun(const std::string& objects_json) {
    dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Hunt", "file": "hunt.json"}]})");
    dir.write("hunt.json", "{\"objects\": " + objects_json + "}");
    // The shipped effect presets, which the scenes name.
    for (const auto& e : std::filesystem::directory_iterator(kShippedContent / "effects")) {
      std::ifstream in(e.path());
      // istreambuf_iterator copies the characters as they are, white space included, where a
      // formatted read would skip it.
      dir.write("effects/" + e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    engine = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    register_render_effects_classes(engine->classes());
    engine->events().set_echo(false);
    engine->add_service(std::make_unique<FrameDrawData>());
    EXPECT_EQ(engine->scene_table().load(dir.root() / "scenes.json"), "");
    // The error is kept rather than checked here, because some tests expect the load to fail. An
    // empty string means success.
    error = engine->open_scene_now("Hunt");
  }
  // Follows the result of find() without a null check, so the object must exist. Tests check the
  // error first, as a refused scene has no such object.
  ParticleEffect* fx(const char* name) const { return engine->find(name)->get<ParticleEffect>(); }
  // Draining takes the events out of the queue: a second call returns just what was logged since
  // the first, and events of other kinds are dropped along the way.
  std::vector<std::string> log_lines() const {
    std::vector<std::string> out;
    for (const GameEvent& e : engine->events().drain())
      if (e.kind == "log") out.push_back(e.value);
    return out;
  }
  // Declared before the engine and so destroyed after it; the folder object outlives the engine
  // that was opened on it.
  ContentDir dir;
  std::unique_ptr<Engine> engine;
  std::string error;
};

TEST(render_effects_classes, BothComponentsAreKnownByName) {
  ClassRegistry classes;
  register_render_effects_classes(classes);
  for (const char* name : {"ParticleEffect", "MotionTrail"}) {
    const ClassInfo* info = classes.find(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(info->make) << name;
    EXPECT_TRUE(info->clone) << name;
  }
}

TEST(render_effects_classes, ASceneFileNamesAPresetAndOverridesSomeOfItsFields) {
  SceneRun run(R"([
    {"name": "Rain", "components": [{"type": "ParticleEffect", "preset": "rain", "rate": 5,
                                     "shape": "cone", "looping": false}]},
    {"name": "Custom", "components": [{"type": "ParticleEffect", "duration": 2, "play_on_start": false,
      "bursts": [{"time": 0.5, "count": 4}], "max_particles": 20, "lifetime": [1, 2], "start_speed": 3,
      "start_color": [[1, 0, 0, 1], [0, 0, 1, 1]], "size_over_life": [[0, 1], [0.5, 2], [1, 0]],
      "color_over_life": [[1, 1, 1, 1], [1, 1, 1, 0]], "space": "local", "box_size": [1, 2, 3],
      "blend": "additive", "sprite": "smoke", "start_velocity": [0, 1, 0]}]},
    {"name": "Trail", "layer": 4, "components": [{"type": "MotionTrail", "time": 0.3, "min_vertex_distance": 0.2,
      "width_start": 0.1, "width_end": 0.02, "color_start": [1, 1, 0, 1], "color_end": [1, 0, 0, 0],
      "emitting": false, "blend": "additive", "max_points": 64}]}
  ])");
  // Must stop the test on failure, since the lookups below would go through a null pointer.
  ASSERT_EQ(run.error, "");
  const ParticleEffectSettings& rain = run.fx("Rain")->settings();
  EXPECT_EQ(run.fx("Rain")->preset(), "rain");
  EXPECT_EQ(rain.rate, 5.0f);
  EXPECT_FALSE(rain.looping);
  // What counts is that the field is present in the file, not that it differs from the default. A
  // loader that compared with the defaults would drop this "cone" and keep the preset's shape.
  EXPECT_EQ(rain.shape, EmitterShape::Cone) << "written back to the plain default, it still overrides the preset";
  EXPECT_EQ(rain.sprite, EffectSprite::Streak) << "the rest comes from the preset";
  EXPECT_EQ(rain.box_size, particle_effect_preset(*run.engine, "rain")->box_size);
  EXPECT_EQ(rain.max_particles, particle_effect_preset(*run.engine, "rain")->max_particles);

  const ParticleEffectSettings& c = run.fx("Custom")->settings();
  EXPECT_EQ(c.duration, 2.0f);
  EXPECT_FALSE(c.play_on_start);
  ASSERT_EQ(c.bursts.size(), 1u);
  EXPECT_EQ(c.bursts[0].time, 0.5f);
  EXPECT_EQ(c.bursts[0].count, 4);
  EXPECT_EQ(c.max_particles, 20);
  EXPECT_EQ(c.lifetime.min, 1.0f);
  EXPECT_EQ(c.lifetime.max, 2.0f);
  // A single number sets both ends of a range: 3 becomes 3 to 3, while the lifetime's [1, 2] gives
  // the two ends separately.
  EXPECT_EQ(c.start_speed.min, 3.0f);
  EXPECT_EQ(c.start_speed.max, 3.0f);
  EXPECT_EQ(c.start_color.b, glm::vec4(0, 0, 1, 1));
  // Between keys the curve is linear. 0.25 lies halfway from 1 at 0 to 2 at 0.5, giving 1.5; 0.75
  // lies halfway from 2 down to 0, giving 1.
  EXPECT_FLOAT_EQ(c.size_over_life.at(0.25f), 1.5f);
  EXPECT_FLOAT_EQ(c.size_over_life.at(0.75f), 1.0f);
  EXPECT_FLOAT_EQ(c.color_over_life.at(0.5f).a, 0.5f);
  EXPECT_EQ(c.space, EffectSpace::Local);
  EXPECT_EQ(c.box_size, glm::vec3(1, 2, 3));
  EXPECT_EQ(c.blend, EffectBlend::Additive);
  EXPECT_EQ(c.sprite, EffectSprite::Smoke);
  EXPECT_EQ(c.start_velocity, glm::vec3(0, 1, 0));
  // No frame has run yet, so play_on_start has already taken effect by the time the scene is open.
  EXPECT_FALSE(run.fx("Custom")->is_playing());
  EXPECT_TRUE(run.fx("Rain")->is_playing());

  auto* trail = run.engine->find("Trail")->get<MotionTrail>();
  EXPECT_FLOAT_EQ(trail->time(), 0.3f);
  EXPECT_FLOAT_EQ(trail->min_vertex_distance(), 0.2f);
  EXPECT_FALSE(trail->emitting());
  EXPECT_EQ(trail->max_points(), 64);
  // The file turned emitting off, so it must be switched on before the trail can lay down points.
  trail->set_emitting(true);
  for (int i = 0; i < 3; ++i) {
    // A step of 1 is well above the file's min_vertex_distance of 0.2, so the movement is large
    // enough for a new point each frame.
    trail->transform().translate({1.0f, 0.0f, 0.0f});
    run.engine->run_frame(kFrame);
  }
  const auto& strips = run.engine->service<FrameDrawData>()->trails();
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0].layer, 4);
  EXPECT_EQ(strips[0].blend, EffectBlend::Additive);
  // The last entry of the strip is the trail's start: it carries width_start and color_start. The
  // layer above comes from the object, not from the component.
  EXPECT_FLOAT_EQ(strips[0].widths.back(), 0.1f);
  EXPECT_EQ(strips[0].colors.back(), glm::vec4(1, 1, 0, 1));
}

TEST(render_effects_classes, BadValuesAreNamedByTheLoader) {
  struct Case {
    const char* component;
    const char* field;
    const char* says;
  };
  // Each row holds the inside of one component's braces, the field the error must name and a part
  // of the reason it must give.
  const Case cases[] = {
      {R"("type": "ParticleEffect", "preset": "fog")", "preset", "no preset named 'fog'"},
      {R"("type": "ParticleEffect", "lifetime": [2, 1])", "lifetime", "is above max"},
      {R"("type": "ParticleEffect", "shape": "ring")", "shape", "'ring' is not one of point, sphere, box, cone"},
      {R"("type": "ParticleEffect", "space": 1)", "space", "expected one of world, local"},
      {R"("type": "ParticleEffect", "bursts": [{"time": 0, "cnt": 3}])", "bursts", "unknown key 'cnt'"},
      {R"("type": "ParticleEffect", "bursts": [{"time": 0, "count": -3}])", "bursts", "'count' must be a whole number"},
      {R"("type": "ParticleEffect", "size_over_life": [[0.5, 1], [0.2, 2]])", "size_over_life", "t must rise"},
      {R"("type": "ParticleEffect", "color_over_life": [[0, 1, 1]])", "color_over_life", "key 0"},
      {R"("type": "ParticleEffect", "start_color": [1, 1])", "start_color", "expected [r, g, b, a]"},
      {R"("type": "MotionTrail", "blend": "screen")", "blend", "'screen' is not one of alpha, additive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    SceneRun run(std::string(R"([{"name": "Fx", "components": [{)") + c.component + "}]}]");
    // Field and reason are searched for separately, so the wording around them may change without
    // breaking the test.
    EXPECT_NE(run.error.find(std::string("field '") + c.field + "'"), std::string::npos) << run.error;
    EXPECT_NE(run.error.find(c.says), std::string::npos) << run.error;
    EXPECT_EQ(run.engine->find("Fx"), nullptr) << "the file is not half loaded";
  }
}

TEST(render_effects_classes, OutOfRangeValuesAreReportedOnceAndBroughtIntoRange) {
  SceneRun run(R"([{"name": "Fx", "components": [{"type": "ParticleEffect", "duration": 0,
                     "max_particles": -5, "rate": 10}]}])");
  ASSERT_EQ(run.error, "");
  const auto lines = run.log_lines();
  // Two of the three values are out of range, and the order is fixed: duration first, then
  // max_particles. The rate of 10 is valid and adds no line.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("ParticleEffect on 'Fx': duration must be at least"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("max_particles must lie in"), std::string::npos) << lines[1];
  EXPECT_GT(run.fx("Fx")->settings().duration, 0.0f);
  EXPECT_EQ(run.fx("Fx")->settings().max_particles, 0);
  for (int i = 0; i < 30; ++i) run.engine->run_frame(kFrame);  // a zero-length cycle must not hang
  // Half a second at a rate of 10 would give 5 particles, but -5 was raised to a limit of 0, so
  // none may appear.
  EXPECT_EQ(run.fx("Fx")->particle_count(), 0u);
  EXPECT_TRUE(run.log_lines().empty()) << "nothing more is reported while it runs";
}

TEST_F(render_effects_content, EveryPresetPlaysWithinItsBudget) {
  const std::vector<std::string> names = particle_effect_preset_names(engine.content_root());
  // The list is compared in alphabetical order and in full, so adding or removing a shipped preset
  // means changing it here.
  EXPECT_EQ(names, (std::vector<std::string>{"decay", "dust_storm", "hit_puff", "muzzle_glow", "rain", "snowfall"}));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto& fx = engine.create_object(name).add<ParticleEffect>();
    ASSERT_TRUE(fx.use_preset(name));
    // Started by hand because a preset may have play_on_start off, as muzzle_glow does.
    fx.play();
    size_t most = 0;
    // 120 frames of 1/60 s make two seconds. The peak is tracked along the way because a one-shot
    // has no particles left at the end.
    for (int i = 0; i < 120; ++i) {
      engine.run_frame(kFrame);
      most = std::max(most, fx.particle_count());
    }
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, size_t(fx.settings().max_particles));
    const bool one_shot = !fx.settings().looping;
    // After two seconds a looping preset must still be playing and a one-shot must have stopped.
    EXPECT_EQ(fx.is_playing(), !one_shot);
    if (one_shot) {
      EXPECT_FALSE(fx.is_alive()) << "a one-shot is over within two seconds";
    }
  }
  EXPECT_FALSE(engine.create_object("Fog").add<ParticleEffect>().use_preset("fog"));
  EXPECT_FALSE(particle_effect_preset(engine, "muzzle_glow")->play_on_start) << "the rifle plays it when it fires";
  EXPECT_EQ(particle_effect_preset(engine, "muzzle_glow")->space, EffectSpace::Local);
}

// A preset is a file of plain field values: a name that would reach out of
// the folder, a file that names no preset's field or misspells a value, and
// a scene naming a preset that is not there are each refused with a reason.
TEST(render_effects_presets, BadNamesAndBadFilesAreRefusedWithTheirReason) {
  ContentDir dir;
  dir.write("effects/odd.json", R"({"rate": 5, "wobble": 2})");
  dir.write("effects/typo.json", R"({"sprite": "streek"})");
  dir.write("effects/fine.json", "// a comment first, as content files have\n{\"rate\": 5, \"sprite\": \"flake\"}");
  Engine engine(EngineConfig{dir.root(), 1});
  std::string error;
  // This path would lead back to the existing fine.json, so the refusal has to come from the name
  // itself and not from a missing file.
  EXPECT_EQ(particle_effect_preset(engine, "../effects/fine", &error), nullptr);
  EXPECT_NE(error.find("not a preset name"), std::string::npos) << error;
  EXPECT_EQ(particle_effect_preset(engine, "odd", &error), nullptr);
  EXPECT_NE(error.find("wobble"), std::string::npos) << error;
  EXPECT_EQ(particle_effect_preset(engine, "typo", &error), nullptr);
  EXPECT_NE(error.find("sprite"), std::string::npos) << error;
  EXPECT_EQ(particle_effect_preset(engine, "gone", &error), nullptr);
  EXPECT_NE(error.find("no preset named 'gone'"), std::string::npos) << error;
  const ParticleEffectSettings* fine = particle_effect_preset(engine, "fine", &error);
  ASSERT_NE(fine, nullptr) << error;
  EXPECT_EQ(fine->rate, 5.0f);
  EXPECT_EQ(fine->sprite, EffectSprite::Flake);
  // Compared with freshly built settings rather than a number, so the test keeps holding when the
  // default changes.
  EXPECT_EQ(fine->max_particles, ParticleEffectSettings{}.max_particles) << "the rest are the defaults";

  // The same kind of refusal through a scene: the loader must pass the preset's reason on in its
  // own error. This run has its own folder with the shipped presets, none of which is called fog.
  SceneRun run(R"([{"name": "Fx", "components": [{"type": "ParticleEffect", "preset": "fog"}]}])");
  EXPECT_NE(run.error.find("no preset named 'fog'"), std::string::npos) << run.error;
}

TEST_F(render_effects_content, OperationsByNameAndCopiesThatStartAfresh) {
  ParticleEffectSettings s = quiet_settings();
  s.rate = 30.0f;
  ParticleEffect& fx = effect(s, "Puff");
  frames(10);
  ASSERT_TRUE(fx.call("stop"));
  EXPECT_FALSE(fx.is_playing());
  ASSERT_TRUE(fx.call("emit", Value(6)));
  // 10 frames at 30 per second give 30 * 10 / 60 = 5 particles. Stopping keeps them, and with
  // lifetimes of 100 seconds none has died, so emitting 6 more makes 11.
  EXPECT_EQ(fx.particle_count(), 11u);
  ASSERT_TRUE(fx.call("clear"));
  EXPECT_EQ(fx.particle_count(), 0u);
  ASSERT_TRUE(fx.call("play"));
  frames(10);
  // The original must hold particles at this point, or the check that the copy starts with none
  // would prove nothing.
  ASSERT_GT(fx.particle_count(), 0u);

  // glm::quat takes w first, so this is the identity rotation. No frame runs between the copy and
  // the checks on its starting state.
  Object& copy = engine.copy(fx.object(), glm::vec3(5.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  auto* twin = copy.get<ParticleEffect>();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->particle_count(), 0u) << "the copy has none of the original's particles";
  EXPECT_EQ(twin->settings().rate, 30.0f);
  EXPECT_TRUE(twin->is_playing()) << "it plays on its own when shown";
  frames(10);
  // The same sum as for the original, 30 * 10 / 60 = 5, counted from zero: the copy's emission
  // clock started afresh as well.
  EXPECT_EQ(twin->particle_count(), 5u);
  // Particles are born at the emitter with no speed, so the position equals the copy's place
  // exactly and not the original's.
  EXPECT_EQ(twin->particle_position(0), glm::vec3(5.0f));

  auto& trail = fx.object().add<MotionTrail>();
  // call() returns true when the operation was found and run, so the value it set is read back
  // separately.
  EXPECT_TRUE(trail.call("set_emitting", Value(false)));
  EXPECT_FALSE(trail.emitting());
}

}  // namespace
}  // namespace hs::test
