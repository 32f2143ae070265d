/*
 * Lays out a JSON value as text by walking it recursively, and rounds the numbers that go into
 * such values.
 */
#include "tools/modelgen/json_text.h"

#include <cmath>

namespace hs::modelgen {
namespace {

// An empty array counts as flat, so it is written as [].
bool is_flat(const Json& j) {
  for (const auto& e : j)
    if (e.is_structured()) return false;
  return true;
}

void write(const Json& j, std::string& out, int depth) {
  const std::string pad(size_t(depth) * 2, ' ');
  const std::string inner(size_t(depth + 1) * 2, ' ');
  if (j.is_object()) {
    if (j.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
      // Dumping the key as a JSON string adds the quotes and escapes.
      out += inner + Json(it.key()).dump() + ": ";
      write(it.value(), out, depth + 1);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "}";
  } else if (j.is_array()) {
    if (is_flat(j)) {
      out += j.dump();
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out += inner;
      write(j[i], out, depth + 1);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "]";
  } else {
    out += j.dump();
  }
}

}  // namespace

// Scales, rounds to a whole number and scales back: 1.26 to one decimal goes through 12.6 and 13
// to 1.3.
double rounded(double v, int decimals) {
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  const double r = std::round(v * scale) / scale;
  return r + 0.0;  // -0 becomes 0
}

Json vec3(double x, double y, double z, int decimals) {
  return Json::array({rounded(x, decimals), rounded(y, decimals), rounded(z, decimals)});
}

std::string json_text(const Json& j, const std::string& comment) {
  std::string out;
  // Only the start gets the slashes, so the comment must be a single line.
  if (!comment.empty()) out += "// " + comment + "\n";
  write(j, out, 0);
  out += "\n";
  return out;
}

}  // namespace hs::modelgen
