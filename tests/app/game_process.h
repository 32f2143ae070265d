// Runs the real huntscope executable as a child process with a script on
// standard input, and collects its exit status, standard output and
// standard error. Each run gets its own temporary data folder unless the
// test passes one.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

namespace hs::test {

struct GameRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  // stdout split into lines, each parsed as JSON (a line that does not
  // parse fails the calling test).
  std::vector<nlohmann::ordered_json> dumps() const;
};

// env: extra "NAME=value" entries.
GameRun run_game(const std::vector<std::string>& args, const std::string& stdin_text = {},
                 const std::vector<std::string>& env = {});

// Headless with the script on stdin and the given data folder.
GameRun run_script(const std::string& script, const std::filesystem::path& data_dir,
                   const std::vector<std::string>& extra_args = {}, const std::vector<std::string>& env = {});

}  // namespace hs::test
