/*
 * Reads colours from authored text or number arrays into RGBA floats. The codec passes strings to
 * parse_hex_color and handles arrays itself, and an empty returned string means success.
 */
#include "platform/ui/ui_fields.h"

namespace hs {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<glm::vec4> parse_hex_color(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  glm::vec4 c{1.0f};
  // Three passes for "#RRGGBB", four with alpha; without the fourth, alpha keeps its initial 1.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hex_digit(text[1 + i * 2]);
    const int lo = hex_digit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one byte: "80" is 8 * 16 + 0 = 128, stored as about 0.502.
    c[static_cast<int>(i)] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return c;
}

std::string FieldCodec<Color>::read(const FieldValue& j, Color& out, FieldReader&) {
  if (j.is_string()) {
    auto c = parse_hex_color(j.as_string());
    if (!c) return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + j.as_string() + "\"";
    out.rgba = *c;
    return {};
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Filled as a local first, so a bad element leaves out untouched.
    glm::vec4 c{1.0f};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return "expected a colour of 3 or 4 numbers";
      c[static_cast<int>(i)] = static_cast<float>(j[i].as_double());
    }
    out.rgba = c;
    return {};
  }
  return "expected a colour [r, g, b, a] or \"#RRGGBB\", found " + j.type_name();
}

}  // namespace hs
