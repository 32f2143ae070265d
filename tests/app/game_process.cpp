/*
 * Starts the HS_HUNTSCOPE executable with its standard streams tied to files in a temporary
 * folder, waits for it to end, and returns its status with both outputs as strings. run_script()
 * puts the headless arguments in front and goes through run_game(); dumps() parses the captured
 * output afresh on each call. With files in place of pipes, the child can write any amount while
 * the parent only waits.
 */
#include "tests/app/game_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

extern char** environ;

namespace hs::test {

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::vector<nlohmann::ordered_json> GameRun::dumps() const {
  std::vector<nlohmann::ordered_json> out;
  std::istringstream lines(this->out);
  std::string line;
  while (std::getline(lines, line)) {
    try {
      out.push_back(nlohmann::ordered_json::parse(line));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "stdout line is not JSON: " << line;
    }
  }
  return out;
}

GameRun run_game(const std::vector<std::string>& args, const std::string& stdin_text,
                 const std::vector<std::string>& env) {
  TempDir io;
  const fs::path in = io.path() / "stdin", out = io.path() / "stdout", err = io.path() / "stderr";
  // The unnamed stream closes at the end of this statement, so the script is on disk before the
  // child opens it.
  std::ofstream(in, std::ios::binary) << stdin_text;

  std::vector<std::string> argv_s{HS_HUNTSCOPE};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv_s, which must not change from here until the
  // spawn.
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e) {
    // An override replaces the caller's own value of that name.
    const std::string_view have(*e);
    bool replaced = false;
    // The names are compared with their "=", so an override of "HOME=" leaves "HOMEPAGE=" alone.
    for (const std::string& o : env) replaced = replaced || have.substr(0, have.find('=') + 1) == o.substr(0, o.find('=') + 1);
    if (!replaced) env_s.emplace_back(*e);
  }
  env_s.insert(env_s.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  GameRun r;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    // The exit code is still -1 here, which no finished child reports.
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gets 128 plus its number, as in a shell: signal 11 gives 139.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}

GameRun run_script(const std::string& script, const fs::path& data_dir, const std::vector<std::string>& extra_args,
                   const std::vector<std::string>& env) {
  std::vector<std::string> args{"--headless", "--script", "-", "--data-dir", data_dir.string()};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  return run_game(args, script, env);
}

}  // namespace hs::test
