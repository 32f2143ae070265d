// The game's particle effects by name: "rain", "snowfall", "dust_storm"
// (weather that an environment switches on), "muzzle_glow" (the rifle's
// flash, riding with the rifle), "hit_puff" (where a bullet strikes) and
// "decay" (a slow haze at a wound). A scene file names one in a particle
// effect's "preset" field and may override any of its fields.
//
// Weather presets fill a wide box around their object: place the object
// above the player (rain and snow fall from its box; dust blows through it).
// One-shot presets (muzzle_glow, hit_puff) do not loop; hit_puff and decay
// play when switched on, so a spawned copy plays by itself, while the muzzle
// glow waits for play().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/effects/particle_effect_settings.h"

namespace hs {

// nullptr for an unknown name.
const ParticleEffectSettings* particle_effect_preset(std::string_view name);
const std::vector<std::string>& particle_effect_preset_names();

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
