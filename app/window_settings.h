// The window's settings file: where the player left the window, how large
// and whether full screen, kept in window.json in the data folder (beside,
// not inside, the progress store, whose keys belong to the game).
//
//   {"x": 40, "y": 30, "width": 1280, "height": 720, "fullscreen": false}
//
// A missing or damaged file reads as no settings: the first window then
// fits the screen. Values out of reason are dropped, not clamped.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/window.h"

namespace hs {

inline constexpr const char* kWindowSettingsFileName = "window.json";

std::optional<WindowPlacement> read_window_settings(const std::filesystem::path& file);
// An error text, or "".
std::string write_window_settings(const std::filesystem::path& file, const WindowPlacement& p);

}  // namespace hs
