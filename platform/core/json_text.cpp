/*
 * Reads text up to a byte limit and turns JSON text into a document, reporting failure as a
 * message and success as an empty string. parse_json drives the library's event parser with a
 * DocumentBuilder, which places each value in the tree as its event arrives. The builder keeps a
 * stack of open containers and, by the same depth, the current key of each object. A callback that
 * returns false stops the parse, and the caller's document is filled only once the whole text has
 * parsed.
 */
#include "platform/core/json_text.h"

#include <fstream>
#include <istream>
#include <vector>

#include <nlohmann/json.hpp>

namespace hs {
namespace {

using Json = nlohmann::json;

// Builds the document from the parser's events, checking depth and keys as
// it goes. The parser itself never recurses; the cap keeps every later walk
// over the document (and its destruction) shallow too.
class DocumentBuilder final : public nlohmann::json_sax<Json> {
 public:
  DocumentBuilder(std::string_view text, Json& root, const JsonRules& rules) : text_(text), root_(root), rules_(rules) {}

  const std::string& error() const { return error_; }

  bool null() override { return add(Json(nullptr)) != nullptr; }
  bool boolean(bool v) override { return add(Json(v)) != nullptr; }
  bool number_integer(number_integer_t v) override { return add(Json(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return add(Json(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return add(Json(v)) != nullptr; }
  bool string(string_t& v) override { return add(Json(std::move(v))) != nullptr; }
  bool binary(binary_t& v) override { return add(Json(std::move(v))) != nullptr; }

  bool start_object(std::size_t) override { return open(Json::value_t::object); }
  bool start_array(std::size_t) override { return open(Json::value_t::array); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    Json& object = *open_.back();
    // Finds an earlier use of the key because add() has already made a slot for it.
    if (rules_.refuse_duplicate_keys && object.contains(k)) {
      error_ = where() + "key \"" + k + "\" is given twice";
      return false;
    }
    keys_[open_.size() - 1] = std::move(k);
    return true;
  }

  bool parse_error(std::size_t offset, const std::string& token, const nlohmann::detail::exception& ex) override {
    std::string what = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    if (size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    // Cuts the library's own position as well, leaving "syntax error ...", since position()
    // supplies one below.
    if (what.rfind("parse error", 0) == 0)
      if (size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    if (ex.id == 406) what = "number " + token + " is too large";
    error_ = position(offset) + what;
    return false;
  }

 private:
  // Puts a finished value where the parser is; returns where it went.
  Json* add(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.emplace_back(std::move(v));
      return &parent.back();
    }
    // Creates the slot on first use. Where duplicates are allowed, {"a":1,"a":2} comes back to the
    // same slot and ends as 2.
    Json& slot = parent[keys_[open_.size() - 1]];
    slot = std::move(v);
    return &slot;
  }

  bool open(Json::value_t type) {
    // Only containers count as levels: with max_depth 2, [[1]] parses and [[[1]]] fails at the
    // third bracket.
    if (open_.size() >= rules_.max_depth) {
      error_ = where() + "arrays and objects nested deeper than " + std::to_string(rules_.max_depth) + " levels";
      return false;
    }
    Json* at = add(Json(type));
    open_.push_back(at);
    if (keys_.size() < open_.size()) keys_.resize(open_.size());
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  // "steps[2].press: " for the innermost open value, or "" at the top.
  std::string where() const {
    std::string path;
    // Stops before the innermost container, because step i names the child that leads to open_[i +
    // 1].
    for (size_t i = 0; i + 1 < open_.size(); ++i) {
      const Json& parent = *open_[i];
      if (parent.is_array()) {
        // A container is appended to its parent when it opens, so the open child is the last
        // element: with three elements it is [2].
        path += "[" + std::to_string(parent.size() - 1) + "]";
      } else {
        if (!path.empty()) path += '.';
        path += keys_[i];
      }
    }
    return path.empty() ? std::string() : path + ": ";
  }

  std::string position(size_t offset) const {
    // The parser can count one past the last byte when input ends early, and the loop indexes
    // text_ up to this offset.
    offset = std::min(offset, text_.size());
    size_t line = 1, line_start = 0;
    for (size_t i = 0; i < offset; ++i)
      if (text_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    return "parse error at line " + std::to_string(line) + ", column " + std::to_string(offset - line_start) + ": ";
  }

  std::string_view text_;
  Json& root_;
  const JsonRules& rules_;
  // These pointers stay valid because a container gains no element while one of its children is
  // open, so the child is not moved by a reallocation.
  std::vector<Json*> open_;
  std::vector<std::string> keys_;  // the current key of each open object, by depth
  std::string error_;
};

}  // namespace

std::string parse_json(std::string_view text, Json& out, const JsonRules& rules) {
  out = nullptr;
  Json doc;
  DocumentBuilder builder(text, doc, rules);
  bool ok = false;
  try {
    // The two flags refuse anything but whitespace or comments after the document, and allow
    // comments.
    ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, true);
  } catch (const Json::exception& e) {
    return e.what();
  }
  if (!ok) return builder.error().empty() ? "not valid JSON" : builder.error();
  out = std::move(doc);
  return {};
}

std::string read_text(std::istream& in, std::string& out, size_t max_bytes) {
  out.clear();
  char buffer[1 << 16];
  while (in) {
    in.read(buffer, sizeof buffer);
    const size_t got = static_cast<size_t>(in.gcount());
    // Tested before the append, so out never exceeds the limit; a text of exactly max_bytes
    // passes.
    if (out.size() + got > max_bytes) {
      out.clear();
      return max_bytes >= (size_t(1) << 20) ? "is larger than " + std::to_string(max_bytes >> 20) + " MB"
                                            : "is larger than " + std::to_string(max_bytes) + " bytes";
    }
    // The last, short read sets the fail bit but still delivers bytes: 70000 bytes arrive as 65536
    // and then 4464.
    out.append(buffer, got);
  }
  // Reaching the end also sets the fail bit, so only bad() marks a real read error.
  if (in.bad()) return "cannot be read";
  return {};
}

std::string read_text_file(const std::filesystem::path& file, std::string& out, size_t max_bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be read";
  return read_text(in, out, max_bytes);
}

}  // namespace hs
