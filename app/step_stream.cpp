/*
 * Reads steps line by line, parses and runs each one, and turns a failure from either stage into
 * an error line. Failures are counted and do not stop the loop.
 */
#include "app/step_stream.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/automation_runner.h"
#include "app/script.h"

namespace hs {

bool answer_step_line(AutomationRunner& runner, const std::string& line, int index, std::ostream& out,
                      bool dumps_only) {
  Step step;
  std::string err = parse_step(line, step);
  if (err.empty() && dumps_only && step.kind != StepKind::Dump)
    err = "(" + step.key + "): this stream only reads the screen; it answers dump steps and moves nothing";
  if (err.empty()) err = runner.run_one(step);
  // The message may quote bytes from the input that are not valid UTF-8; dump would throw on them
  // by default, so they are replaced.
  if (!err.empty())
    out << nlohmann::json{{"error", err}, {"step", index}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
  out.flush();
  return err.empty();
}

int run_step_stream(AutomationRunner& runner, std::istream& in, std::ostream& out) {
  int failed = 0;
  std::string line;
  for (int index = 0; std::getline(in, line);) {
    // Blank lines take no step number, so the reported index counts only lines holding a step.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (!answer_step_line(runner, line, index, out)) ++failed;
    ++index;
  }
  return failed;
}

}  // namespace hs
