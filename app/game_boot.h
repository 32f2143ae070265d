// Game boot: everything a launch does before the first frame. Finds the
// content folder, opens the progress store in the data folder, makes the
// engine with its services (Progress, InputState), makes the game's
// component classes known to the scene loader, reads the scene table and
// opens build index 0, as every launch does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace hs {

class ClassRegistry;
class Engine;
class InputState;

struct BootSettings {
  uint64_t seed = 1;
  // Headless runs open no sound device (and, later, draw nothing).
  bool headless = true;
  // The store's folder; empty: the user's data folder.
  std::optional<std::filesystem::path> data_dir;
  // The content folder; empty: content_dir().
  std::optional<std::filesystem::path> content_dir;
  // The game's debug lines echoed on standard error.
  bool verbose = false;
};

struct Game {
  std::unique_ptr<Engine> engine;
  InputState* input = nullptr;  // owned by the engine
  std::filesystem::path data_dir;

  Game();
  Game(Game&&) noexcept;
  Game& operator=(Game&&) noexcept;
  ~Game();
};

struct BootResult {
  Game game;
  std::string error;  // empty when the game is up
  // 2 when the command line named an unusable data folder, 1 otherwise.
  int exit_code = 0;
};

// $HUNTSCOPE_CONTENT when set, else the content folder of the source tree
// this build came from.
std::filesystem::path content_dir();

BootResult boot_game(const BootSettings& settings);

// Creates the folder a player named with --data-dir when it is absent.
// Empty when it is a folder the game can enter; else one line saying why
// not (a name part too long, a symlink loop, a file in the way, no right
// to enter it).
std::string prepare_data_dir(const std::filesystem::path& dir);

// Makes every component class of the game and its engine known to the
// scene loader (by name, for scene files). Boot does it; so do tests that
// load the shipped content into an engine of their own.
void register_game_classes(ClassRegistry& registry);

}  // namespace hs
