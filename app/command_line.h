// The command line: what a launch asks for (window or headless, the
// script, the seed, the frame time, the data folder) and the usage text.
// Parsing never exits the process; main decides what an error means.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

struct CommandLine {
  // The range --dt accepts: above a third of a second the engine would cap
  // each frame's game time anyway, and below a millisecond a script's
  // seconds would take millions of frames.
  static constexpr double kMinDt = 0.001;
  static constexpr double kMaxDt = 1.0 / 3.0;

  bool help = false;
  bool version = false;
  // The game's debug lines (and the engine's notes) echoed on standard
  // error; without it they go only into the dump's events.
  bool verbose = false;
  bool headless = false;
  // A file, or "-" for standard input. Headless, or played in a window.
  std::optional<std::string> script;
  // Headless: steps arrive one JSON object a line on standard input and run
  // as they come, so a program (a bot) can answer what the dumps show.
  bool step_stream = false;
  // A player's window: one dump step a line on standard input, answered
  // between frames; it reads what the screen shows and never moves the game.
  bool query_stream = false;
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;             // real seconds of one headless frame
  std::optional<std::filesystem::path> data_dir;
  // Window runs: draw the first `frames` frames from launch, write the last
  // one to this PNG and exit.
  std::optional<std::filesystem::path> screenshot;
  int frames = 1;
  // Window runs: one JSON line per frame drawn.
  std::optional<std::filesystem::path> frame_log;
};

struct CommandLineResult {
  CommandLine options;
  std::string error;  // empty when the line is good
};

// Arguments without the program name. Accepts "--flag VALUE" and "--flag=VALUE".
CommandLineResult parse_command_line(const std::vector<std::string_view>& args);
CommandLineResult parse_command_line(int argc, char** argv);

std::string usage_text();
// "huntscope 0.1.0".
std::string version_text();

}  // namespace hs
