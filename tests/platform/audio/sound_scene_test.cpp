// Scene files declare emitters and listeners by name and set their fields;
// a clip that cannot be read stops the load with the file, object and
// field; operations reach emitters by name; the last listener switched on
// is the one that hears.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/audio_classes.h"
#include "platform/audio/sound_listener.h"
#include "tests/platform/audio/audio_fixture.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

// The fixture provides a content folder with one sound and a scene table naming two scene files. A
// test has to write the scene file it wants before opening that scene.
class audio_scene : public ::testing::Test {
 protected:
  audio_scene() {
    const auto bytes = wav_bytes({.rate = 8000, .frames = 8000});  // one second
    std::filesystem::create_directories(dir.root() / "sounds");
    std::ofstream(dir.root() / "sounds/beep.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    dir.write("scenes.json", R"({"scenes": [{"index": 0, "name": "Woods", "file": "woods.json"},
                                            {"index": 1, "name": "Broken", "file": "broken.json"}]})");
  }

  // The audio classes are registered and the sound system added before any scene is opened,
  // because scene files name their component types and emitters may start playing during the load.
  std::unique_ptr<Engine> make_engine() {
    auto e = std::make_unique<Engine>(EngineConfig{dir.root(), 1});
    register_audio_classes(e->classes());
    e->events().set_echo(false);
    EXPECT_EQ(e->scene_table().load(dir.root() / "scenes.json"), "");
    e->add_service(std::make_unique<SoundSystem>(*e, SoundOutput::kNone));
    return e;
  }

  ContentDir dir;
};

// One scene covers field loading, operations called by name, and the choice of listener. The steps
// share the engine, so later counts build on earlier ones.
TEST_F(audio_scene, FieldsOperationsAndTheHearingListener) {
  dir.write("woods.json", R"({"objects": [
    {"name": "Camera", "components": [{"type": "SoundListener"}]},
    {"name": "Birds", "position": [3, 0, 4], "components": [{"type": "SoundEmitter", "clip": "beep", "loop": true,
      "volume": 0.4, "pitch": 1.5, "spatial": true, "play_on_start": true, "follow_time_scale": true,
      "group": "music", "min_distance": 2, "max_distance": 40}]},
    {"name": "Button", "components": [{"type": "SoundEmitter", "clip": null}]},
    {"name": "Menu", "shown": false, "components": [{"type": "SoundListener"}]}
  ]})");
  auto engine = make_engine();
  ASSERT_EQ(engine->open_scene_now("Woods"), "");
  auto* birds = engine->find("Birds")->get<SoundEmitter>();
  ASSERT_TRUE(birds->clip());
  EXPECT_EQ(birds->clip()->name(), "beep");
  EXPECT_TRUE(birds->loop());
  EXPECT_FLOAT_EQ(birds->volume(), 0.4f);
  EXPECT_FLOAT_EQ(birds->pitch(), 1.5f);
  EXPECT_TRUE(birds->spatial());
  EXPECT_TRUE(birds->follow_time_scale());
  EXPECT_EQ(birds->group(), SoundGroup::kMusic);
  EXPECT_EQ(birds->min_distance(), 2.0f);
  EXPECT_EQ(birds->max_distance(), 40.0f);
  EXPECT_TRUE(birds->is_playing());  // play_on_start
  // The emitter follows the time scale, so pitch 1.5 at scale 0.5 moves it 0.75 s through the clip
  // in the 60 frames below.
  engine->clock().set_time_scale(0.5);
  for (int i = 0; i < 60; ++i) engine->run_frame(kFrame);
  EXPECT_NEAR(birds->time(), 0.75, 1e-6);

  auto* button = engine->find("Button")->get<SoundEmitter>();
  EXPECT_FALSE(button->clip());
  // The button has no clip of its own. A one-shot brings its clip with it, named in the call, so
  // it can still play.
  EXPECT_TRUE(button->call("play_one_shot", Value("beep")));
  EXPECT_TRUE(button->call("play_one_shot", Value("beep")));
  EXPECT_EQ(button->one_shot_count(), 2u);
  // A missing or garbage clip plays nothing and is logged once, naming the file.
  dir.write("sounds/garbage.wav", "RIFF\x10\0\0\0WAVEfmt nonsense");
  // Each bad name is tried twice, so a report made on every attempt would be counted as two below.
  for (int i = 0; i < 2; ++i)
    for (const char* name : {"nothing_here", "garbage"}) button->call("play_one_shot", Value(name));
  // Still the two beeps from before: no frame has run since they started, and the failed calls
  // added nothing.
  EXPECT_EQ(button->one_shot_count(), 2u);
  for (const char* file : {"sounds/nothing_here.wav", "sounds/garbage.wav"}) {
    int logged = 0;
    // The comparison adds one for each pending event whose text contains the file's path.
    for (const auto& ev : engine->events().pending()) logged += ev.value.find(file) != std::string::npos;
    EXPECT_EQ(logged, 1) << file;
  }
  EXPECT_TRUE(birds->call("pause"));
  EXPECT_TRUE(birds->is_paused());
  EXPECT_TRUE(birds->call("resume"));
  EXPECT_TRUE(birds->call("stop"));
  EXPECT_FALSE(birds->is_playing());
  EXPECT_TRUE(birds->call("play"));
  EXPECT_TRUE(birds->is_playing());

  auto* sound = engine->service<SoundSystem>();
  Object* camera = engine->find("Camera");
  // Menu also has a listener, but its object is hidden, so the camera's is the one in use.
  EXPECT_EQ(sound->listener(), camera->get<SoundListener>());
  Object* menu = engine->active_scene().find_path("Menu");
  ASSERT_NE(menu, nullptr);
  // The camera stays on here; Menu takes over because it was switched on later. Hiding it hands
  // hearing back to the camera, and hiding that too leaves a null listener.
  menu->set_shown(true);
  EXPECT_EQ(sound->listener(), menu->get<SoundListener>());
  menu->set_shown(false);
  EXPECT_EQ(sound->listener(), camera->get<SoundListener>());
  camera->set_shown(false);
  EXPECT_EQ(sound->listener(), nullptr);
}

// The copy is made when the original is 0.5 s into its clip. It shares the clip but has its own
// position, and play_on_start begins it at zero.
TEST_F(audio_scene, ACopyPlaysOnItsOwn) {
  dir.write("woods.json", R"({"objects": [
    {"name": "Hit", "components": [{"type": "SoundEmitter", "clip": "beep", "play_on_start": true}]}]})");
  auto engine = make_engine();
  ASSERT_EQ(engine->open_scene_now("Woods"), "");
  Object* original = engine->find("Hit");
  for (int i = 0; i < 30; ++i) engine->run_frame(kFrame);
  Object& copy = engine->copy(*original);
  auto* a = original->get<SoundEmitter>();
  auto* b = copy.get<SoundEmitter>();
  EXPECT_EQ(a->clip(), b->clip());
  EXPECT_TRUE(b->is_playing());
  EXPECT_EQ(b->time(), 0.0);
  // The raw pointer must not be used once the copy is destroyed, so the Ref is what tells that it
  // has gone.
  Ref<SoundEmitter> copied(b);
  // Destruction is delayed by 0.5 s, or 30 frames. The checks after 15 frames still find the copy
  // alive.
  engine->destroy(copy, 0.5);
  for (int i = 0; i < 15; ++i) engine->run_frame(kFrame);
  EXPECT_NEAR(b->time(), 0.25, 1e-6);
  EXPECT_NEAR(a->time(), 0.75, 1e-6);
  // With the earlier 15 this makes 31 frames, one past the delay. The original is then past its 60
  // frames as well.
  for (int i = 0; i < 16; ++i) engine->run_frame(kFrame);
  EXPECT_FALSE(copied);
  EXPECT_NEAR(a->time(), 0.0, 1e-6);  // the original ran out on its own
}

TEST_F(audio_scene, ABadClipOrGroupStopsTheLoadNamingTheField) {
  struct Case {
    const char* component;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"type": "SoundEmitter", "clip": "missing"})", "missing"},
      {R"({"type": "SoundEmitter", "clip": "../scenes"})", "outside the sounds folder"},
      {R"({"type": "SoundEmitter", "clip": 3})", "expected a sound name"},
      {R"({"type": "SoundEmitter", "group": "voices"})", "\"music\""},
  };
  // Every case rewrites broken.json and builds a new engine, so nothing loaded or remembered in
  // one case can affect the next.
  for (const Case& c : cases) {
    dir.write("broken.json", std::string(R"({"objects": [{"name": "Speaker", "components": [)") + c.component + "]}]}");
    auto engine = make_engine();
    const std::string error = engine->open_scene_now("Broken");
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Speaker"), std::string::npos) << error;
    // The error must also name the cause: the clip, the rule it breaks, the kind of value expected
    // or, for an unknown group, an accepted name.
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace hs::test
