// Scene-file readers of the effect value types.
#include "platform/render/effects/effect_values.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace hs {
namespace {

// Reads effect values from scene files, returning an empty string on success and otherwise a
// message saying what was expected. The read_effect_value overloads tell the accepted short forms
// apart by array length and element type, and leave the keyed curve form to read_keys. They assign
// `out` only once the whole value has been read, so a failed read leaves the old value in place.
// read_vec4 is the exception: it writes channel by channel, so callers give it a local variable.
std::string read_vec4(const FieldValue& j, glm::vec4& out) {
  if (!j.is_array() || j.size() != 4) return "expected [r, g, b, a]";
  for (size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number()) return "expected [r, g, b, a]";
    out[int(i)] = static_cast<float>(j[i].as_double());
  }
  return {};
}

// True for an empty array as well, so callers check the length first.
bool all_numbers(const FieldValue& j) {
  for (size_t i = 0; i < j.size(); ++i)
    if (!j[i].is_number()) return false;
  return true;
}

template <class E, size_t N>
std::string read_name(const FieldValue& j, E& out, const std::array<std::pair<const char*, E>, N>& names) {
  // Built before any test because both error messages list it, in table order.
  std::string known;
  for (auto& [name, value] : names) known += std::string(known.empty() ? "" : ", ") + name;
  if (!j.is_string()) return "expected one of " + known + ", found " + j.type_name();
  const std::string s = j.as_string();
  // The match is exact, including case.
  for (auto& [name, value] : names)
    if (s == name) {
      out = value;
      return {};
    }
  return "'" + s + "' is not one of " + known;
}

// Keys [[t, v...], ...] with t in 0..1, rising; `width` numbers after t.
template <class V>
std::string read_keys(const FieldValue& j, LifeCurve<V>& out, size_t width) {
  LifeCurve<V> c;
  // Checked up front, so that a refusal by add() below can be reported as a matter of key order.
  if (j.size() > size_t(LifeCurve<V>::kMaxKeys))
    return "a curve holds at most " + std::to_string(LifeCurve<V>::kMaxKeys) + " keys";
  // An empty array passes through and yields a default-constructed curve.
  for (size_t i = 0; i < j.size(); ++i) {
    const FieldValue k = j[i];
    const std::string where = "key " + std::to_string(i) + ": ";
    // A key is its time plus `width` numbers: two items for a float curve, five for a colour
    // curve.
    if (!k.is_array() || k.size() != width + 1 || !all_numbers(k))
      return where + "expected [t" + (width == 1 ? ", value]" : ", r, g, b, a]");
    const float t = static_cast<float>(k[0].as_double());
    if (t < 0.0f || t > 1.0f) return where + "t must lie in 0..1";
    V v{};
    // Must be decided at compile time, since a float cannot be indexed like a vector.
    if constexpr (std::is_same_v<V, float>) v = static_cast<float>(k[1].as_double());
    else
      for (size_t n = 0; n < width; ++n) v[int(n)] = static_cast<float>(k[n + 1].as_double());
    if (!c.add(t, v)) return where + "t must rise from key to key";
  }
  out = c;
  return {};
}

}  // namespace

glm::vec4 ColorRange::pick(Random& random) const {
  // A constant colour draws no random number, so it does not advance the generator.
  if (a == b) return a;
  // One draw mixes all four channels together, so the result lies on the straight line from a to
  // b: reds 0.62 and 0.75 at 0.5 give 0.685, with the other channels halfway too.
  return glm::mix(a, b, random.value());
}

std::string read_effect_value(const FieldValue& j, FloatRange& out, FieldReader&) {
  if (j.is_number()) {
    out = FloatRange::constant(static_cast<float>(j.as_double()));
    return {};
  }
  if (!j.is_array() || j.size() != 2 || !all_numbers(j)) return "expected a number or [min, max]";
  const float lo = static_cast<float>(j[0].as_double());
  const float hi = static_cast<float>(j[1].as_double());
  // Equal ends are allowed and act as a constant.
  if (lo > hi) return "min " + std::to_string(lo) + " is above max " + std::to_string(hi);
  out = {lo, hi};
  return {};
}

std::string read_effect_value(const FieldValue& j, ColorRange& out, FieldReader&) {
  // A single colour has four items, so a length of two can only mean a pair.
  if (j.is_array() && j.size() == 2) {
    ColorRange c;
    if (auto e = read_vec4(j[0], c.a); !e.empty()) return "first colour: " + e;
    if (auto e = read_vec4(j[1], c.b); !e.empty()) return "second colour: " + e;
    out = c;
    return {};
  }
  glm::vec4 v;
  // Also catches values that are not arrays; the detailed error is replaced by one naming both
  // forms.
  if (auto e = read_vec4(j, v); !e.empty()) return "expected [r, g, b, a] or two such colours";
  out = ColorRange::constant(v);
  return {};
}

std::string read_effect_value(const FieldValue& j, FloatCurve& out, FieldReader&) {
  if (j.is_number()) {
    out = FloatCurve::constant(static_cast<float>(j.as_double()));
    return {};
  }
  if (!j.is_array()) return "expected a number, [start, end] or [[t, value], ...]";
  // [0.8, 1.4] is a line from start to end. [[0, 1], [1, 2]] also has two items, but they are
  // arrays, so it goes on to read_keys.
  if (j.size() == 2 && all_numbers(j)) {
    out = FloatCurve::line(static_cast<float>(j[0].as_double()), static_cast<float>(j[1].as_double()));
    return {};
  }
  return read_keys(j, out, 1);
}

std::string read_effect_value(const FieldValue& j, ColorCurve& out, FieldReader&) {
  if (!j.is_array()) return "expected [r, g, b, a], two colours or [[t, r, g, b, a], ...]";
  // Four keys also make an array of four, but their items are arrays and not numbers.
  if (j.size() == 4 && all_numbers(j)) {
    glm::vec4 v;
    // Cannot fail here: length and item types were just checked.
    read_vec4(j, v);
    out = ColorCurve::constant(v);
    return {};
  }
  // Two items may be two colours or two keys. The length of the first decides: four is a colour,
  // five is a key with its time in front.
  if (j.size() == 2 && j[0].is_array() && j[0].size() == 4) {
    glm::vec4 a, b;
    if (auto e = read_vec4(j[0], a); !e.empty()) return "start colour: " + e;
    if (auto e = read_vec4(j[1], b); !e.empty()) return "end colour: " + e;
    out = ColorCurve::line(a, b);
    return {};
  }
  return read_keys(j, out, 4);
}

std::string read_effect_value(const FieldValue& j, std::vector<EffectBurst>& out, FieldReader&) {
  if (!j.is_array()) return "expected an array of {\"time\": seconds, \"count\": n}";
  std::vector<EffectBurst> bursts;
  for (size_t i = 0; i < j.size(); ++i) {
    // Goes to the underlying JSON to walk the object's keys by name.
    const nlohmann::json& b = j[i].json();
    const std::string where = "burst " + std::to_string(i) + ": ";
    if (!b.is_object()) return where + "expected {\"time\": seconds, \"count\": n}";
    // A key left out keeps the default of EffectBurst.
    EffectBurst burst;
    for (auto& [k, v] : b.items()) {
      if (k == "time") {
        if (!v.is_number() || v.get<double>() < 0.0) return where + "'time' must be a number of seconds, 0 or more";
        burst.time = v.get<float>();
      } else if (k == "count") {
        // A count written as 3.0 is refused, since the JSON library holds it as a floating-point
        // number.
        if (!v.is_number_integer() || v.get<long long>() < 0) return where + "'count' must be a whole number, 0 or more";
        // Capped before narrowing so that a huge count cannot overflow int: 5000000 becomes
        // 1000000, without an error.
        burst.count = static_cast<int>(std::min<long long>(v.get<long long>(), 1'000'000));
      } else {
        // Refusing unknown keys makes a misspelt one show up instead of silently leaving a
        // default.
        return where + "unknown key '" + k + "' (expected time, count)";
      }
    }
    bursts.push_back(burst);
  }
  // Bursts keep the order of the file; they are not sorted by time.
  out = std::move(bursts);
  return {};
}

std::string read_effect_value(const FieldValue& j, EmitterShape& out, FieldReader&) {
  // These spellings are what scene files contain, so renaming one breaks files that use it. The
  // same holds for the three tables below.
  static constexpr std::array<std::pair<const char*, EmitterShape>, 4> kNames{{{"point", EmitterShape::Point},
                                                                               {"sphere", EmitterShape::Sphere},
                                                                               {"box", EmitterShape::Box},
                                                                               {"cone", EmitterShape::Cone}}};
  return read_name(j, out, kNames);
}

std::string read_effect_value(const FieldValue& j, EffectSpace& out, FieldReader&) {
  static constexpr std::array<std::pair<const char*, EffectSpace>, 2> kNames{
      {{"world", EffectSpace::World}, {"local", EffectSpace::Local}}};
  return read_name(j, out, kNames);
}

std::string read_effect_value(const FieldValue& j, EffectBlend& out, FieldReader&) {
  static constexpr std::array<std::pair<const char*, EffectBlend>, 2> kNames{
      {{"alpha", EffectBlend::Alpha}, {"additive", EffectBlend::Additive}}};
  return read_name(j, out, kNames);
}

std::string read_effect_value(const FieldValue& j, EffectSprite& out, FieldReader&) {
  static constexpr std::array<std::pair<const char*, EffectSprite>, 4> kNames{{{"soft_dot", EffectSprite::SoftDot},
                                                                               {"streak", EffectSprite::Streak},
                                                                               {"flake", EffectSprite::Flake},
                                                                               {"smoke", EffectSprite::Smoke}}};
  return read_name(j, out, kNames);
}

}  // namespace hs
