// Rich text: a UTF-8 string with <size=N> and <color=...> tags turned into
// the characters to draw, each with its own size and colour.
//
// Tags nest; </size> and </color> close the innermost open tag of their
// kind. A tag that does not parse (an unknown name, a bad number or colour,
// a closing tag with nothing open, a '<' with no '>') is kept as ordinary
// characters, so a typing mistake shows on screen instead of swallowing text.
// Bytes that are not valid UTF-8 become U+FFFD.
#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace hs {

struct StyledChar {
  char32_t code = 0;
  float size = 0.0f;      // canvas units per em
  glm::vec4 color{1.0f};  // straight alpha
};

// Every character of utf8 in order. A colour tag sets red, green and blue
// and multiplies the alpha of base_color by its own (1 without AA).
std::vector<StyledChar> parse_rich_text(std::string_view utf8, float base_size, glm::vec4 base_color, bool tags = true);

// Decodes one code point at `at`, advancing it; U+FFFD for a bad sequence.
char32_t next_code_point(std::string_view s, size_t& at);

}  // namespace hs
