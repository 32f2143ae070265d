// The value types of the effect components' authored fields, and how a
// scene file spells them: ranges that each new particle picks from, small
// curves over a particle's life, bursts, emitter shapes, simulation spaces,
// blend modes and sprites. Curves keep their keys inline, so evaluating one
// for thousands of particles a frame never allocates.
//
// Spelling in scene files:
//   range        5  or  [min, max]
//   colour range [r, g, b, a]  or  [[r, g, b, a], [r, g, b, a]]
//   float curve  1  or  [start, end]  or  [[t, v], [t, v], ...]     (t 0..1 of life)
//   colour curve [r, g, b, a]  or  [[r,g,b,a], [r,g,b,a]]  or  [[t, r, g, b, a], ...]
//   bursts       [{"time": 0, "count": 10}, ...]
//   shape        "point" | "sphere" | "box" | "cone"
//   space        "world" | "local"
//   blend        "alpha" | "additive"
//   sprite       "soft_dot" | "streak" | "flake" | "smoke"
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/random.h"
#include "platform/render/frame_draw_data.h"

namespace hs {

struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
  static FloatRange constant(float v) { return {v, v}; }
  static FloatRange between(float lo, float hi) { return {lo, hi}; }
  float pick(Random& random) const { return random.range(min, max); }
  bool operator==(const FloatRange&) const = default;
};

// A colour picked between two colours (one blend factor for all channels,
// so a range from dark to light sand stays sand-coloured).
struct ColorRange {
  glm::vec4 a{1.0f};
  glm::vec4 b{1.0f};
  static ColorRange constant(const glm::vec4& c) { return {c, c}; }
  static ColorRange between(const glm::vec4& lo, const glm::vec4& hi) { return {lo, hi}; }
  glm::vec4 pick(Random& random) const;
  bool operator==(const ColorRange&) const = default;
};

// Piecewise-linear over t in 0..1; an empty curve reads 1 everywhere.
// Values before the first key or after the last hold that key's value.
template <class V>
struct LifeCurve {
  static constexpr int kMaxKeys = 8;
  struct Key {
    float t = 0.0f;
    V value{};
    bool operator==(const Key&) const = default;
  };
  std::array<Key, kMaxKeys> keys{};
  int count = 0;

  static LifeCurve line(const V& start, const V& end) {
    LifeCurve c;
    c.keys[0] = {0.0f, start};
    c.keys[1] = {1.0f, end};
    c.count = 2;
    return c;
  }
  static LifeCurve constant(const V& v) {
    LifeCurve c;
    c.keys[0] = {0.0f, v};
    c.count = 1;
    return c;
  }
  // Keys must come in rising t; false when full or out of order.
  bool add(float t, const V& v) {
    if (count == kMaxKeys || (count > 0 && t <= keys[count - 1].t)) return false;
    keys[count++] = {t, v};
    return true;
  }
  V at(float t) const {
    if (count == 0) return V(1.0f);
    if (t <= keys[0].t) return keys[0].value;
    for (int i = 1; i < count; ++i)
      if (t < keys[i].t) {
        const float f = (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t);
        return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
      }
    return keys[count - 1].value;
  }
  bool operator==(const LifeCurve&) const = default;
};
using FloatCurve = LifeCurve<float>;
using ColorCurve = LifeCurve<glm::vec4>;

// `count` particles at once when the effect's cycle reaches `time`; once per
// cycle of a looping effect.
struct EffectBurst {
  float time = 0.0f;
  int count = 0;
  bool operator==(const EffectBurst&) const = default;
};

// Where new particles appear and which way they set off, in the emitter's
// own axes (+Z forward): a point sends them every way, a sphere outwards
// from inside its volume, a box along +Z from inside it, a cone within
// `angle` degrees of +Z from a disc of `radius`.
enum class EmitterShape : uint8_t { Point, Sphere, Box, Cone };

// World: particles stay where they were born when the emitter moves (rain,
// smoke). Local: they ride along with the emitter (a muzzle glow).
enum class EffectSpace : uint8_t { World, Local };

// A blend mode as a field of its own (the trail's).
struct BlendSetting {
  EffectBlend value = EffectBlend::Alpha;
  bool operator==(const BlendSetting&) const = default;
};

// Readers, each returning an error text or "".
std::string read_effect_value(const FieldValue& j, FloatRange& out, FieldReader& r);
std::string read_effect_value(const FieldValue& j, ColorRange& out, FieldReader& r);
std::string read_effect_value(const FieldValue& j, FloatCurve& out, FieldReader& r);
std::string read_effect_value(const FieldValue& j, ColorCurve& out, FieldReader& r);
std::string read_effect_value(const FieldValue& j, std::vector<EffectBurst>& out, FieldReader& r);
std::string read_effect_value(const FieldValue& j, EmitterShape& out, FieldReader& r);
std::string read_effect_value(const FieldValue& j, EffectSpace& out, FieldReader& r);
std::string read_effect_value(const FieldValue& j, EffectBlend& out, FieldReader& r);
std::string read_effect_value(const FieldValue& j, EffectSprite& out, FieldReader& r);
template <class T>
std::string read_effect_value(const FieldValue& j, T& out, FieldReader& r) {
  return FieldCodec<T>::read(j, out, r);
}

// An authored value that remembers whether the scene file wrote it, so a
// named preset can fill in only what the file left out (the file's keys
// come in no fixed order).
template <class T>
struct EffectOverride {
  T value{};
  bool set = false;
  void apply_to(T& target) const {
    if (set) target = value;
  }
  bool operator==(const EffectOverride&) const = default;
};

template <class T>
struct FieldCodec<EffectOverride<T>> {
  static std::string read(const FieldValue& j, EffectOverride<T>& out, FieldReader& r) {
    T v = out.value;
    std::string err = read_effect_value(j, v, r);
    if (!err.empty()) return err;
    out.value = v;
    out.set = true;
    return {};
  }
  static void remap(EffectOverride<T>&, const RefRemap&) {}
};

template <>
struct FieldCodec<BlendSetting> {
  static std::string read(const FieldValue& j, BlendSetting& out, FieldReader& r) {
    return read_effect_value(j, out.value, r);
  }
  static void remap(BlendSetting&, const RefRemap&) {}
};

}  // namespace hs
