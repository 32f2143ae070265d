// Layers and layer masks for physics queries.
//
// Every scene object sits on one of 32 layers; a cast names the layers it
// sees as a bit mask. Layer 2 is the "ignore casts" layer: casts that name
// no mask use kDefaultMask, which leaves it out. Masks authored as signed
// 32-bit numbers (-738197525 is 0xD3FFFFEB) convert as their bit pattern.
#pragma once

#include <cstdint>

namespace hs {

using LayerSet = uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreCastsLayer = 2;
inline constexpr LayerSet kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerSet kDefaultMask = kAllLayers & ~(1u << kIgnoreCastsLayer);

constexpr LayerSet layer_bit(int layer) { return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u; }

constexpr bool mask_has_layer(LayerSet mask, int layer) { return (mask & layer_bit(layer)) != 0; }

// A mask written as a signed 32-bit value, as some content stores it.
constexpr LayerSet mask_from_signed(int32_t bits) { return static_cast<LayerSet>(bits); }

}  // namespace hs
