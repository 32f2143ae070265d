// With a real OpenAL device (OpenAL Soft's "null" output, which mixes
// without sound hardware), the game-facing state is the same as silent,
// voices take device sources while they play and give them back when they
// end, and the global pause reaches the device. Skipped where OpenAL Soft
// offers no such output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/sound_listener.h"
#include "tests/platform/audio/audio_fixture.h"

namespace hs::test {
namespace {

TEST(audio_device, VoicesTakeAndReturnDeviceSourcesWithTheSameState) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  Engine engine;
  engine.events().set_echo(false);
  engine.open_empty_scene("Sound");
  Object& ears = engine.create_object("Camera");
  ears.add<SoundListener>();
  Object& o = engine.create_object("Speaker");
  o.transform().set_position({2, 0, 5});
  SoundEmitter& e = o.add<SoundEmitter>();
  auto& sound = engine.add_service(std::make_unique<SoundSystem>(engine));
  if (!sound.has_device()) GTEST_SKIP() << "OpenAL Soft offers no null output here";
  RecordProperty("device", sound.device_name());
  EXPECT_EQ(sound.listener(), ears.get<SoundListener>());
  e.set_clip(test_clip(1.0));
  e.set_spatial(true);
  e.play();
  e.play_one_shot(test_clip(0.5));
  e.play_one_shot(test_clip(0.5));
  engine.run_frame(kFrame);
  EXPECT_EQ(sound.device_voice_count(), 3u);
  engine.set_audio_paused(true);
  for (int i = 0; i < 60; ++i) engine.run_frame(kFrame);
  EXPECT_TRUE(e.is_playing());
  EXPECT_EQ(sound.device_voice_count(), 3u);  // held, not dropped
  engine.set_audio_paused(false);
  for (int i = 0; i < 30; ++i) engine.run_frame(kFrame);
  EXPECT_EQ(e.one_shot_count(), 0u);
  EXPECT_EQ(sound.device_voice_count(), 1u);
  for (int i = 0; i < 30; ++i) engine.run_frame(kFrame);
  EXPECT_FALSE(e.is_playing());
  EXPECT_EQ(sound.device_voice_count(), 0u);
  // Switching off gives the sources back at once.
  e.set_loop(true);
  e.play();
  engine.run_frame(kFrame);
  EXPECT_EQ(sound.device_voice_count(), 1u);
  o.set_shown(false);
  engine.run_frame(kFrame);
  EXPECT_EQ(sound.device_voice_count(), 0u);
}

TEST(audio_device, NoDeviceAskedForMeansSilentButStateful) {
  Engine engine;
  engine.events().set_echo(false);
  engine.open_empty_scene("Sound");
  auto& sound = engine.add_service(std::make_unique<SoundSystem>(engine, SoundOutput::kNone));
  EXPECT_FALSE(sound.has_device());
  EXPECT_EQ(sound.device_name(), "");
  SoundEmitter& e = engine.create_object("Speaker").add<SoundEmitter>();
  e.set_clip(test_clip(0.5));
  e.play();
  for (int i = 0; i < 15; ++i) engine.run_frame(kFrame);
  EXPECT_TRUE(e.is_playing());
  EXPECT_EQ(sound.device_voice_count(), 0u);
  EXPECT_TRUE(engine.events().pending().empty());  // nothing to report when no device was asked for
}

}  // namespace
}  // namespace hs::test
