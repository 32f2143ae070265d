// Emitters without a device: playing and stopped follow the clip length,
// the pitch and (when asked) the time scale; one-shots overlap; the global
// pause holds every voice where it is and lets it go on from there.
#include <gtest/gtest.h>

#include "tests/platform/audio/audio_fixture.h"

namespace hs::test {
namespace {

using audio_emitter = AudioTest;
using audio_pause = AudioTest;

// Each case plays a one-second clip, 60 frames at normal rate, and checks the last frame on which
// it still plays and the one after it.
TEST_F(audio_emitter, PlayingEndsWhenTheClipRunsOutAtItsPitch) {
  struct Case {
    const char* what;
    float pitch;
    bool follow;
    double time_scale;
    int last_playing_frame;  // the clip has ended one frame later
  };
  // The expected frame is 60 / rate - 1, where rate is the pitch times the time scale if followed.
  // Pitch 0.5 gives 120 - 1 = 119; pitch 2 with a followed scale of 0.5 gives rate 1 and so 59.
  const Case cases[] = {
      {"pitch 1", 1.0f, false, 1.0, 59},
      {"pitch 2", 2.0f, false, 1.0, 29},
      {"pitch 0.5", 0.5f, false, 1.0, 119},
      {"following a time scale of 0.5", 1.0f, true, 0.5, 119},
      {"pitch 2 following a time scale of 0.5", 2.0f, true, 0.5, 59},
      {"a time scale it does not follow", 1.0f, false, 0.5, 59},
  };
  for (const Case& c : cases) {
    SoundEmitter& e = emitter(c.what);
    e.set_clip(test_clip(1.0));
    e.set_pitch(c.pitch);
    e.set_follow_time_scale(c.follow);
    // The clock belongs to the engine all cases share, so each case sets the scale again instead
    // of inheriting the previous one.
    engine.clock().set_time_scale(c.time_scale);
    e.play();
    frames(c.last_playing_frame);
    EXPECT_TRUE(e.is_playing()) << c.what;
    // Time is a position in the clip, not time elapsed: 119 frames at rate 0.5 come to about 0.992
    // s.
    EXPECT_NEAR(e.time(), c.last_playing_frame * kFrame * e.effective_pitch(c.time_scale), 1e-6) << c.what;
    frames(1);
    EXPECT_FALSE(e.is_playing()) << c.what;
    EXPECT_EQ(e.time(), 0.0) << c.what;
    engine.destroy(e.object());
  }
}

TEST_F(audio_emitter, ALoopKeepsPlayingAndWrapsItsTime) {
  SoundEmitter& e = emitter();
  e.set_clip(test_clip(1.0));
  e.set_loop(true);
  e.play();
  // 315 frames are 5.25 s, five whole passes and a quarter of the sixth.
  frames(60 * 5 + 15);
  EXPECT_TRUE(e.is_playing());
  EXPECT_NEAR(e.time(), 0.25, 1e-6);
  // Switching the loop off lets the current pass finish.
  e.set_loop(false);
  // The pass has 0.75 s left, which is 45 frames, so it still plays after 44 and ends on the next.
  frames(44);
  EXPECT_TRUE(e.is_playing());
  frames(1);
  EXPECT_FALSE(e.is_playing());
}

TEST_F(audio_emitter, PlayRestartsPauseHoldsResumeContinues) {
  SoundEmitter& e = emitter();
  e.set_clip(test_clip(1.0));
  e.play();
  frames(30);
  e.pause();
  EXPECT_FALSE(e.is_playing());
  EXPECT_TRUE(e.is_paused());
  // A second of frames goes by while paused, and the position must stay at the 0.5 s reached
  // before.
  frames(60);
  EXPECT_NEAR(e.time(), 0.5, 1e-6);
  e.resume();
  frames(15);
  EXPECT_NEAR(e.time(), 0.75, 1e-6);
  // Calling play on a clip already playing starts it over from zero.
  e.play();
  EXPECT_EQ(e.time(), 0.0);
  frames(59);
  EXPECT_TRUE(e.is_playing());
  // This leaves 0.1 s of the clip, used up by the six frames that follow.
  e.set_time(0.9);
  frames(6);
  EXPECT_FALSE(e.is_playing());
  e.stop();
  EXPECT_FALSE(e.is_paused());
}

// Counted in frames from the start, the first shot runs from 0 to 30, the second from 6 to 36 and
// the echo from 6 to 66. The count covers one-shots only, not the looping main clip.
TEST_F(audio_emitter, OneShotsOverlapEachOtherAndTheMainClip) {
  SoundEmitter& e = emitter();
  e.set_clip(test_clip(2.0, "long"));
  e.set_loop(true);
  e.play();
  auto shot = test_clip(0.5, "shot");
  e.play_one_shot(shot);
  frames(6);
  e.play_one_shot(shot, 0.5f);
  e.play_one_shot(test_clip(1.0, "echo"));
  EXPECT_EQ(e.one_shot_count(), 3u);
  frames(24);  // the first shot's 0.5 s are up
  EXPECT_EQ(e.one_shot_count(), 2u);
  frames(6);  // and the second's
  EXPECT_EQ(e.one_shot_count(), 1u);
  frames(30);
  EXPECT_EQ(e.one_shot_count(), 0u);
  EXPECT_TRUE(e.is_playing());
  EXPECT_NEAR(e.time(), 66 * kFrame, 1e-6);
  // stop_all ends one-shots too; stop alone leaves them.
  e.play_one_shot(shot);
  e.stop();
  EXPECT_EQ(e.one_shot_count(), 1u);
  e.stop_all();
  EXPECT_EQ(e.one_shot_count(), 0u);
}

TEST_F(audio_emitter, SwitchedOffStopsAndPlayOnStartPlaysWhenSwitchedOn) {
  SoundEmitter& e = emitter();
  e.set_clip(test_clip(1.0));
  e.set_play_on_start(true);
  e.set_loop(true);
  Object& o = e.object();
  // Hiding and showing the object supplies the switch-on that play_on_start reacts to.
  o.set_shown(false);
  o.set_shown(true);
  EXPECT_TRUE(e.is_playing());
  e.play_one_shot(test_clip(1.0));
  frames(10);
  o.set_shown(false);
  EXPECT_FALSE(e.is_playing());
  EXPECT_EQ(e.one_shot_count(), 0u);
  // Switched off, nothing starts.
  e.play();
  e.play_one_shot(test_clip(1.0));
  EXPECT_FALSE(e.is_playing());
  EXPECT_EQ(e.one_shot_count(), 0u);
  // The start comes from play_on_start again, and at zero: the position from before the switch-off
  // is not kept.
  o.set_shown(true);
  EXPECT_TRUE(e.is_playing());
  EXPECT_EQ(e.time(), 0.0);
  // Disabling the component alone stops it as well, with its object still shown.
  e.set_enabled(false);
  EXPECT_FALSE(e.is_playing());
}

TEST_F(audio_emitter, ChangingTheClipStopsTheOldOne) {
  SoundEmitter& e = emitter();
  auto bark = test_clip(1.0, "bark");
  e.set_clip(bark);
  e.play();
  frames(10);
  e.set_clip(bark);  // the same clip changes nothing
  EXPECT_TRUE(e.is_playing());
  e.set_clip(nullptr);
  EXPECT_FALSE(e.is_playing());
  e.play();  // no clip: nothing plays
  EXPECT_FALSE(e.is_playing());
}

TEST_F(audio_emitter, SettingsStayInRange) {
  SoundEmitter& e = emitter();
  // Volume is held between 0 and 1, and pitch does not go below 0.
  e.set_volume(1.5f);
  EXPECT_EQ(e.volume(), 1.0f);
  e.set_volume(-1.0f);
  EXPECT_EQ(e.volume(), 0.0f);
  e.set_pitch(-2.0f);
  EXPECT_EQ(e.pitch(), 0.0f);
  e.set_pitch(NAN);
  EXPECT_EQ(e.pitch(), 0.0f);
  // Pitch 0 holds the position without stopping.
  e.set_clip(test_clip(1.0));
  e.play();
  // 120 frames are twice the clip's length, so it would have ended at normal pitch.
  frames(120);
  EXPECT_TRUE(e.is_playing());
  EXPECT_EQ(e.time(), 0.0);
  sound->set_group_volume(SoundGroup::kMusic, 3.0f);
  EXPECT_EQ(sound->group_volume(SoundGroup::kMusic), 1.0f);
  sound->set_group_volume(SoundGroup::kEffects, 0.25f);
  EXPECT_EQ(sound->group_volume(SoundGroup::kEffects), 0.25f);
}

// At the pause both main clips are 45 frames in, at 0.75 s. The one-shot, also 45 frames long,
// started at frame 30 and has 30 frames left.
TEST_F(audio_pause, HoldsEveryVoiceAndResumesWhereEachWas) {
  SoundEmitter& music = emitter("Music");
  music.set_clip(test_clip(1.0));
  music.set_loop(true);
  music.play();
  SoundEmitter& shot = emitter("Rifle");
  shot.set_clip(test_clip(1.0));
  shot.play();
  frames(30);
  shot.play_one_shot(test_clip(0.75));
  frames(15);
  engine.set_audio_paused(true);
  // Ten seconds pass, far longer than any clip here, so a voice that kept advancing would show.
  frames(600);
  EXPECT_TRUE(sound->paused());
  // Held, not stopped: the game still sees them playing at their places.
  EXPECT_TRUE(music.is_playing());
  EXPECT_TRUE(shot.is_playing());
  EXPECT_NEAR(music.time(), 0.75, 1e-6);
  EXPECT_NEAR(shot.time(), 0.75, 1e-6);
  EXPECT_EQ(shot.one_shot_count(), 1u);
  // A clip started during the pause waits at its start.
  SoundEmitter& click = emitter("Click");
  click.set_clip(test_clip(0.1));
  click.play();
  frames(60);
  EXPECT_TRUE(click.is_playing());
  EXPECT_EQ(click.time(), 0.0);

  engine.set_audio_paused(false);
  // These 15 frames complete the 60 of both main clips: the loop wraps to zero and the other ends.
  // The one-shot has now played 30 of its 45 frames.
  frames(15);
  EXPECT_FALSE(sound->paused());
  EXPECT_NEAR(music.time(), 0.0, 1e-6);
  EXPECT_FALSE(shot.is_playing());  // it reached its end
  EXPECT_EQ(shot.one_shot_count(), 1u);
  frames(15);
  EXPECT_EQ(shot.one_shot_count(), 0u);
  EXPECT_TRUE(music.is_playing());
  EXPECT_NEAR(music.time(), 0.25, 1e-6);
  EXPECT_FALSE(click.is_playing());
}

// The emitter's own pause and the global one are separate states. Ending the global pause must not
// resume an emitter paused by itself, which stays at 12 frames, or 0.2 s.
TEST_F(audio_pause, APausedVoiceStaysPausedWhenTheGlobalPauseEnds) {
  SoundEmitter& e = emitter();
  e.set_clip(test_clip(1.0));
  e.play();
  frames(12);
  e.pause();
  engine.set_audio_paused(true);
  frames(12);
  engine.set_audio_paused(false);
  frames(12);
  EXPECT_TRUE(e.is_paused());
  EXPECT_NEAR(e.time(), 0.2, 1e-6);
}

}  // namespace
}  // namespace hs::test
