// JSON text from outside the game (content files, mods, scripts): one way
// to read and parse it, with the limits every reader holds it to. Errors
// are one line and never exceptions: a bad number, a file nested too deep
// or a file too large is reported like any other syntax error.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace hs {

// Real content nests a few levels; this is far beyond any of it and far
// below what the stack holds.
inline constexpr size_t kMaxJsonDepth = 512;
// The largest text file the game reads in one piece.
inline constexpr size_t kMaxTextBytes = size_t(64) << 20;

struct JsonRules {
  size_t max_depth = kMaxJsonDepth;
  // A key twice in one object is an error rather than the later value
  // silently winning.
  bool refuse_duplicate_keys = false;
};

// Parses `text` (comments allowed) into `out`. Returns "" or an error such as
// "parse error at line 3, column 14: number 1e400 is too large"; on error `out` is null.
std::string parse_json(std::string_view text, nlohmann::json& out, const JsonRules& rules = {});

// Reads a whole stream or file of at most `max_bytes`. Returns "" or an
// error ("cannot be read", "is larger than 64 MB").
std::string read_text(std::istream& in, std::string& out, size_t max_bytes = kMaxTextBytes);
std::string read_text_file(const std::filesystem::path& file, std::string& out, size_t max_bytes = kMaxTextBytes);

}  // namespace hs
