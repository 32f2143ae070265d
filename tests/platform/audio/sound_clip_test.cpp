// WAV reading: good 16-bit PCM files load with their layout and samples;
// anything else is refused with a reason that names the problem, and the
// clip library loads a name once, shares it and keeps to sounds/.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/clip_library.h"
#include "tests/platform/audio/audio_fixture.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

TEST(audio_clip, SixteenBitPcmLoadsWithItsLayoutAndSamples) {
  // The same 441 frames are read as mono and as stereo. The byte count doubles with the second
  // channel, while the frame count and the length must not change.
  for (uint16_t channels : {1, 2}) {
    WavFormat wav;
    wav.channels = channels;
    wav.rate = 22050;
    wav.frames = 441;
    const auto bytes = wav_bytes(wav);
    std::string error;
    auto clip = SoundClip::from_wav_bytes("ramp", bytes, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), channels);
    EXPECT_EQ(clip->sample_rate(), 22050);
    EXPECT_EQ(clip->frames(), 441u);
    // Length is frames over rate, 441 / 22050 = 0.02 s. The channel count has no part in it.
    EXPECT_NEAR(clip->length_seconds(), 0.02, 1e-9);
    // Little-endian pairs of the ramp bytes 0, 7, 14, 21, ...
    EXPECT_EQ(clip->samples()[0], int16_t(0 | 7 << 8));
    // Byte i of the ramp is i * 7, so bytes 2 and 3 are 14 and 21 and the sample is 14 + 21 * 256
    // = 5390. In the stereo file this is the second channel of the first frame, in the mono file
    // the second frame.
    EXPECT_EQ(clip->samples()[1], int16_t(14 | 21 << 8));
  }
}

TEST(audio_clip, UnplayableFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // Starts from the default 16-bit mono format and changes just what the case is about, so the
  // refusal can be put down to that change.
  auto wav = [](auto edit) {
    WavFormat s;
    edit(s);
    return wav_bytes(s);
  };
  const std::string text = "this is a text file, not sound";
  std::vector<uint8_t> cut_header = wav_bytes({});
  // The RIFF header takes 12 bytes and the format chunk's own header 8, so its 16-byte body begins
  // at byte 20. Cutting at 30 leaves 10 of those 16 bytes.
  cut_header.resize(30);
  const std::vector<Case> cases = {
      {"text", std::vector<uint8_t>(text.begin(), text.end()), "not a WAV file"},
      {"empty", {}, "not a WAV file"},
      {"8-bit", wav([](WavFormat& s) { s.bits = 8; }), "8-bit samples"},
      {"24-bit", wav([](WavFormat& s) { s.bits = 24; }), "24-bit samples"},
      {"float", wav([](WavFormat& s) { s.format = 3, s.bits = 32; }), "format 3"},
      {"three channels", wav([](WavFormat& s) { s.channels = 3; }), "3 channels"},
      {"cut in the format chunk", cut_header, "cut short"},
      {"no samples", wav([](WavFormat& s) { s.frames = 0; }), ""},
      {"data claims more than the file holds", wav([](WavFormat& s) { s.claimed_data_bytes = 1 << 20; }), "truncated"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto clip = SoundClip::from_wav_bytes("bad", c.bytes, &error);
    EXPECT_FALSE(clip) << c.what;
    // The error opens with the name given to the loader, so a message in a log can be traced to
    // its clip.
    EXPECT_NE(error.find("bad: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(audio_clip, SamplesMadeInCodeAreChecked) {
  std::string error;
  // Three samples over two channels make one and a half frames, and a partial frame is refused
  // rather than rounded.
  EXPECT_FALSE(SoundClip::from_samples("odd", 8000, 2, {1, 2, 3}, &error));
  EXPECT_NE(error.find("incomplete"), std::string::npos) << error;
  EXPECT_FALSE(SoundClip::from_samples("none", 8000, 1, {}, &error));
  EXPECT_NE(error.find("no samples"), std::string::npos) << error;
  EXPECT_FALSE(SoundClip::from_samples("rate", 0, 1, {1}, &error));
  auto ok = SoundClip::from_samples("ok", 8000, 2, {1, 2, 3, 4});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->frames(), 2u);
}

TEST(audio_clip, TheLibraryLoadsANameOnceAndKeepsToTheSoundsFolder) {
  ContentDir dir;
  const auto bytes = wav_bytes({});
  // An ofstream does not create folders, so both levels must exist before the files are written.
  std::filesystem::create_directories(dir.root() / "sounds" / "ambient");
  // The copy of beep.wav beside the sounds folder is what the escaping names below would reach.
  // With it there, their refusal cannot come from a file that is merely absent.
  for (const char* f : {"sounds/beep.wav", "sounds/ambient/rain.wav", "beep.wav"})
    std::ofstream(dir.root() / f, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          std::streamsize(bytes.size()));
  // The RIFF and WAVE marks stand where they belong, so the file gets past the first check and
  // fails later, at the search for its format chunk.
  dir.write("sounds/broken.wav", "RIFF????WAVEjunk");
  ClipLibrary lib;
  std::string error;
  auto a = lib.get(dir.root(), "beep", &error);
  ASSERT_TRUE(a) << error;
  // Comparing the pointers shows that both spellings share one loaded clip, where equal contents
  // would not prove it.
  EXPECT_EQ(a, lib.get(dir.root(), "beep.wav"));
  EXPECT_EQ(a->name(), "beep");
  EXPECT_TRUE(lib.get(dir.root(), "ambient/rain"));

  EXPECT_FALSE(lib.get(dir.root(), "missing", &error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
  EXPECT_FALSE(lib.get(dir.root(), "broken", &error));
  EXPECT_NE(error.find("no format chunk"), std::string::npos) << error;
  // A bad file is remembered: fixing it on disk does not change the answer mid-run.
  std::ofstream(dir.root() / "sounds/broken.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  EXPECT_FALSE(lib.get(dir.root(), "broken"));

  // The second name goes down one folder and up two, so a check of the first path element alone
  // would let it through.
  for (const char* name : {"../beep", "ambient/../../beep", "/etc/hostname", ""}) {
    EXPECT_FALSE(lib.get(dir.root(), name, &error)) << name;
    EXPECT_NE(error.find(name[0] ? "outside the sounds folder" : "empty name"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace hs::test
