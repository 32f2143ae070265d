// The game's particle effects by name, each a content file of its own:
// content/effects/<name>.json holds the fields of a particle effect as a
// scene writes them (see particle_effect_settings.h and effect_values.h),
// over the defaults. The game has "rain", "snowfall", "dust_storm" (weather
// that an environment switches on), "muzzle_glow" (the rifle's flash,
// riding with the rifle), "hit_puff" (where a bullet strikes) and "decay" (a
// slow haze at a wound). A scene file names one in a particle effect's
// "preset" field and may override any of its fields.
//
// Weather presets fill a wide box around their object: place the object
// above the player (rain and snow fall from its box; dust blows through it).
// One-shot presets (muzzle_glow, hit_puff) do not loop; hit_puff and decay
// play when switched on, so a spawned copy plays by itself, while the muzzle
// glow waits for play().
//
// A file is read once per content folder and kept; a name is letters,
// digits and underscores, so that it never reaches outside the folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/effects/particle_effect_settings.h"

namespace hs {

class Engine;

// The preset of that name in the engine's content folder; nullptr, with
// `error` set when given, for a name with no file or a file that does not
// read.
const ParticleEffectSettings* particle_effect_preset(Engine& engine, std::string_view name,
                                                     std::string* error = nullptr);
// The names of every preset file in a content folder, sorted.
std::vector<std::string> particle_effect_preset_names(const std::filesystem::path& content_root);

// Reads a preset's fields from JSON text over the defaults; an error text or "".
std::string particle_effect_preset_from_text(Engine& engine, std::string_view text, ParticleEffectSettings& out);

// The "preset" field: empty, or a known preset name (checked as the file is read).
struct EffectPresetName {
  std::string name;
  bool operator==(const EffectPresetName&) const = default;
};

template <>
struct FieldCodec<EffectPresetName> {
  static std::string read(const FieldValue& j, EffectPresetName& out, FieldReader& r);
  static void remap(EffectPresetName&, const RefRemap&) {}
};

}  // namespace hs
