// Field readers shared by the screen-widget classes: enums authored by name
// ("circle", "radial", "center") and colours authored as [r, g, b, a] or a
// "#RRGGBB" / "#RRGGBBAA" string.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/class_registry.h"

namespace hs {

// Reads "#RRGGBB" or "#RRGGBBAA" (case-insensitive hex); nothing otherwise.
std::optional<glm::vec4> parse_hex_color(std::string_view text);

// Reads an enum authored by one of its names; the error lists the names.
template <class E>
std::string read_named_enum(const FieldValue& j, E& out, const std::vector<std::pair<std::string_view, E>>& names) {
  if (j.is_string()) {
    const std::string s = j.as_string();
    for (auto& [n, v] : names)
      if (n == s) {
        out = v;
        return {};
      }
  }
  // Built by appending: GCC 12 takes a text put in front of a string for
  // an overlapping copy (a false -Wrestrict).
  std::string e = "expected one of ";
  for (size_t i = 0; i < names.size(); ++i) e.append(i ? ", " : "").append(names[i].first);
  e += ", found ";
  if (j.is_string()) e.append(1, '"').append(j.as_string()).append(1, '"');
  else e += j.type_name();
  return e;
}

// A colour: [r, g, b] or [r, g, b, a] in 0..1, or a hex string.
struct Color {
  glm::vec4 rgba{1.0f};
  bool operator==(const Color&) const = default;
};

template <>
struct FieldCodec<Color> {
  static std::string read(const FieldValue& j, Color& out, FieldReader&);
  static void remap(Color&, const RefRemap&) {}
};

}  // namespace hs
