/*
 * Turns a tagged UTF-8 string into a flat list of styled characters in one left-to-right pass. At
 * a '<', parse_rich_text first tries to read a tag, which pushes or pops a size or colour stack.
 * Otherwise next_code_point decodes one character, and it takes the tops of both stacks. Both
 * functions move the same cursor, by at least one byte a step, so the loop ends.
 */
#include "platform/ui/rich_text.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/ui/ui_fields.h"

namespace hs {

// Needs at < s.size(), because the first byte is read unchecked.
char32_t next_code_point(std::string_view s, size_t& at) {
  constexpr char32_t kBad = 0xFFFD;
  const auto b0 = static_cast<unsigned char>(s[at++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if (b0 == 0xC0 || b0 == 0xC1 || b0 > 0xF4) return kBad;  // can only start overlong or out-of-range forms
  if ((b0 & 0xE0) == 0xC0)
    extra = 1, cp = b0 & 0x1F, least = 0x80;
  else if ((b0 & 0xF0) == 0xE0)
    extra = 2, cp = b0 & 0x0F, least = 0x800;
  else if ((b0 & 0xF8) == 0xF0)
    extra = 3, cp = b0 & 0x07, least = 0x10000;
  else
    return kBad;
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks a sequence is not consumed, so E2 41 gives U+FFFD and then 'A'.
    if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) return kBad;
    cp = (cp << 6) | (static_cast<unsigned char>(s[at++]) & 0x3F);
  }
  // Overlong forms, surrogates and values past the last plane are not text.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
  return cp;
}

namespace {

std::optional<float> parse_size(std::string_view v) {
  float f = 0.0f;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
  // The number must fill the whole text, so "12px" is refused.
  if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(f) || f <= 0.0f) return std::nullopt;
  return f;
}

}  // namespace

std::vector<StyledChar> parse_rich_text(std::string_view s, float base_size, glm::vec4 base_color, bool tags) {
  std::vector<StyledChar> out;
  out.reserve(s.size());
  // The base entry at the bottom is never popped, which keeps back() valid.
  std::vector<float> sizes{base_size};
  std::vector<glm::vec4> colors{base_color};
  size_t at = 0;
  while (at < s.size()) {
    if (tags && s[at] == '<') {
      const size_t close = s.find('>', at + 1);
      if (close != std::string_view::npos) {
        const std::string_view tag = s.substr(at + 1, close - at - 1);
        bool ok = true;
        if (tag == "/size" && sizes.size() > 1)
          sizes.pop_back();
        else if (tag == "/color" && colors.size() > 1)
          colors.pop_back();
        else if (tag.starts_with("size=")) {
          if (auto f = parse_size(tag.substr(5)))
            sizes.push_back(*f);
          else
            ok = false;
        } else if (tag.starts_with("color=")) {
          if (auto c = parse_hex_color(tag.substr(6)))
            colors.push_back({c->r, c->g, c->b, c->a * base_color.a});
          else
            ok = false;
        } else {
          ok = false;
        }
        // After a failed tag only the '<' is drawn and scanning resumes right behind it, so
        // "<<size=20>" shows one '<' and then applies the size.
        if (ok) {
          at = close + 1;
          continue;
        }
      }
    }
    const char32_t cp = next_code_point(s, at);
    out.push_back({cp, sizes.back(), colors.back()});
  }
  return out;
}

}  // namespace hs
