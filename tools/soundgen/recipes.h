// The game's sounds as recipes: each makes its samples from a fixed seed,
// so every run writes the same file. Loops end where they begin.
#pragma once

#include <string>
#include <vector>

#include "tools/soundgen/synth.h"

namespace hs::soundgen {

struct SoundRecipe {
  std::string file;  // e.g. "rifle_shot.wav"
  bool loop = false;
  Buffer (*make)() = nullptr;
};

const std::vector<SoundRecipe>& all_sounds();

}  // namespace hs::soundgen
