// The windowed mode: a real SDL window driven on real time. Each frame it
// pumps the window's events into the input state, runs one engine frame,
// draws it and shows it. It ends when the window closes or the game asks
// to quit, after the frames a screenshot run was asked to draw, or, for a
// script played in the window, when the script ends.
//
// The window is titled "huntscope" and carries an icon drawn from code.
// The first window fits the screen; a player's window then opens where,
// as large and as full screen as it was left (window.json in the data
// folder). Screenshot and script runs always open at the default size
// and leave that file alone, so that their pictures repeat.
//
// Keys of the window itself: F11 switches full screen, F12 writes a
// screenshot into the data folder (screenshot-<date>-<time>.png).
//
// With a frame log, each frame drawn appends one JSON line: {"frame": N,
// "scene": "NAME", "dt_ms": F, "update_ms": F, "render_ms": F,
// "loading": B, "load_ms": F, "since_launch_ms": F, "cpu_ms": F}: load_ms
// is the scene loading done since the previous line, since_launch_ms when
// the frame was shown, counted from the process's start, and cpu_ms the
// CPU time of the whole process (every thread) since the previous line.
// Without one nothing is timed or written.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

namespace hs {

struct Game;
struct Script;
struct RunOutcome;
class Window;

struct WindowRun {
  // Draw this many frames from launch, write the last one here and stop.
  std::optional<std::filesystem::path> screenshot;
  int frames = 1;
  std::optional<std::filesystem::path> frame_log;
  // A script plays in the window (it sets the window's size, as above).
  bool scripted = false;
  // A player's window that answers dump steps on standard input (see
  // query_stream.h); it opens at the default size like a script run.
  bool query_stream = false;
  // Where window.json lives.
  std::filesystem::path data_dir;
};

// Opens the game's window before the game boots, so that a machine with no
// display hears of it first and starts nothing. Prints why on stderr and
// returns false when no window opens.
bool open_game_window(Window& window, const WindowRun& run = {});

// Runs the game in the open window. 0 after a normal end; 1 when the window
// cannot be drawn into, or the screenshot or frame log cannot be written
// (message on stderr).
int run_windowed(Game& game, Window& window, const WindowRun& run = {});

// Plays the script in the open window on real time; dump lines go to out.
// The outcome's exit code is that of a headless run, or 1 when the window
// cannot be drawn into or the frame log cannot be opened.
RunOutcome play_script_windowed(Game& game, Window& window, const WindowRun& run, const Script& script,
                                std::ostream& out);

}  // namespace hs
