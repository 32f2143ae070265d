/*
 * Reads and writes the window's placement as a small JSON object, accepting it whole or not at
 * all.
 */
#include "app/window_settings.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace hs {

namespace {

constexpr int kMaxExtent = 16384;

}  // namespace

std::optional<WindowPlacement> read_window_settings(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, bad text gives a discarded value, which fails the object test below.
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  auto whole = [&](const char* k, int lo, int hi) -> std::optional<int> {
    if (!j.contains(k) || !j[k].is_number_integer()) return std::nullopt;
    // The range is tested in 64 bits before narrowing; 4294967297 cast first would pass as 1.
    const int64_t v = j[k].get<int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  };
  // Positions may be negative, but a width or height must be at least 1.
  auto x = whole("x", -kMaxExtent, kMaxExtent), y = whole("y", -kMaxExtent, kMaxExtent);
  auto w = whole("width", 1, kMaxExtent), h = whole("height", 1, kMaxExtent);
  if (!x || !y || !w || !h || !j.contains("fullscreen") || !j["fullscreen"].is_boolean()) return std::nullopt;
  return WindowPlacement{{*x, *y}, {*w, *h}, j["fullscreen"].get<bool>()};
}

std::string write_window_settings(const std::filesystem::path& file, const WindowPlacement& p) {
  nlohmann::ordered_json j;
  j["x"] = p.position.x;
  j["y"] = p.position.y;
  j["width"] = p.size.x;
  j["height"] = p.size.y;
  j["fullscreen"] = p.fullscreen;
  // Written aside and moved in, so a crash mid-write keeps the old file.
  const std::filesystem::path part = file.string() + ".part";
  {
    // This scope closes the file before the rename.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + part.string();
    out << j.dump() << '\n';
    // Output is buffered, so a full disk may only show up at the flush; failing here leaves the
    // old file in place.
    if (!out.flush()) return "cannot write " + part.string();
  }
  std::error_code ec;
  // The part file sits in the same folder, so the move stays a plain rename; ec turns failure into
  // a text instead of an exception.
  std::filesystem::rename(part, file, ec);
  if (ec) return "cannot write " + file.string() + ": " + ec.message();
  return {};
}

}  // namespace hs
