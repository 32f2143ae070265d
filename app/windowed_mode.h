// The windowed mode: a real SDL window driven on real time. Each frame it
// pumps the window's events into the input state, runs one engine frame,
// draws it, names the active scene in the title and shows it. It ends when
// the window closes or the game asks to quit, or, for a screenshot run,
// after the frames it was asked to draw.
//
// Keys of the window itself: F11 switches full screen, F12 writes a
// screenshot into the data folder (screenshot-<date>-<time>.png).
#pragma once

#include <filesystem>
#include <optional>

namespace hs {

struct Game;
class Window;

struct WindowRun {
  // Draw this many frames from launch, write the last one here and stop.
  std::optional<std::filesystem::path> screenshot;
  int frames = 1;
};

// Opens the game's window before the game boots, so that a machine with no
// display hears of it first and starts nothing. Prints why on stderr and
// returns false when no window opens.
bool open_game_window(Window& window, const WindowRun& run = {});

// Runs the game in the open window. 0 after a normal end; 1 when the window
// cannot be drawn into or the screenshot cannot be written (message on stderr).
int run_windowed(Game& game, Window& window, const WindowRun& run = {});

}  // namespace hs
