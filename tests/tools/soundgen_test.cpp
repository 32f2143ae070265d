// The sound generator: two runs write the same bytes, the shipped sounds
// under content/sounds are exactly its output (so content never drifts
// from its code), every file loads as 16-bit mono at 22050 Hz, and loops
// join end to start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "tests/tools/generator_run.h"
#include "tools/soundgen/recipes.h"
#include "tools/soundgen/synth.h"

namespace hs::test {
namespace {

namespace fs = std::filesystem;


TEST(tools_soundgen, WritesTheSameBytesTwiceAndTheShippedSoundsMatch) {
  TempDir a, b;
  ASSERT_EQ(run_generator(HS_SOUNDGEN, a.path() / "sounds"), 0);
  ASSERT_EQ(run_generator(HS_SOUNDGEN, b.path() / "sounds"), 0);
  const fs::path shipped = fs::path(HS_SOURCE_DIR) / "content" / "sounds";
  size_t count = 0;
  for (const auto& recipe : soundgen::all_sounds()) {
    const auto first = read_file(a.path() / "sounds" / recipe.file);
    ASSERT_FALSE(first.empty()) << recipe.file;
    EXPECT_TRUE(first == read_file(b.path() / "sounds" / recipe.file)) << recipe.file << " differs between runs";
    EXPECT_TRUE(first == read_file(shipped / recipe.file))
        << "content/sounds/" << recipe.file << " is not what the generator writes; run bin/soundgen";
    ++count;
  }
  // Nothing else is written, and nothing stale is shipped beside them.
  EXPECT_EQ(size_t(std::distance(fs::directory_iterator(a.path() / "sounds"), fs::directory_iterator())), count);
  EXPECT_EQ(size_t(std::distance(fs::directory_iterator(shipped), fs::directory_iterator())), count);
}

TEST(tools_soundgen, EverySoundLoadsAndLoopsJoinSmoothly) {
  const fs::path shipped = fs::path(HS_SOURCE_DIR) / "content" / "sounds";
  for (const auto& recipe : soundgen::all_sounds()) {
    std::string error;
    auto clip = SoundClip::load_wav(shipped / recipe.file, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sample_rate(), 22050) << recipe.file;
    EXPECT_EQ(clip->channels(), 1) << recipe.file;
    const auto& s = clip->samples();
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 8000) << recipe.file << " is nearly silent";
    if (recipe.loop) {
      EXPECT_GE(clip->length_seconds(), 3.0) << recipe.file;
      EXPECT_LE(clip->length_seconds(), 8.0) << recipe.file;
      // The step from the last sample to the first must look like any
      // other step of the sound, not a click.
      std::vector<int> steps;
      for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
      std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
      const int p99 = steps[steps.size() * 99 / 100];
      EXPECT_LE(std::abs(int(s.front()) - int(s.back())), p99) << recipe.file;
    } else {
      EXPECT_LE(clip->length_seconds(), 3.5) << recipe.file;
      // One-shots fade in and out, so they start and end without a click.
      EXPECT_LE(std::abs(int(s.front())), 64) << recipe.file;
      EXPECT_LE(std::abs(int(s.back())), 64) << recipe.file;
    }
  }
}

TEST(tools_soundgen, OwnMathsAgreesWithTheLibrary) {
  // The generator avoids libm for determinism; its stand-ins must still be right.
  for (double t = -2.0; t <= 2.0; t += 0.0137) EXPECT_NEAR(soundgen::dsin(t), std::sin(2.0 * soundgen::kPi * t), 1e-9);
  for (double x = -30.0; x <= 5.0; x += 0.173) EXPECT_NEAR(soundgen::dexp(x) / std::exp(x), 1.0, 1e-12) << x;
  for (double x = -4.0; x <= 4.0; x += 0.05) EXPECT_NEAR(soundgen::dtanh(x), std::tanh(x), 1e-12) << x;
}

}  // namespace
}  // namespace hs::test
