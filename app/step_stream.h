// The step stream: a headless run whose steps arrive one JSON object a line
// (on standard input) and run as they come, so a program driving the game
// (a bot, a soak) can decide its next step from what the last dump showed.
// Every step's output is flushed before the next line is read; a line that
// does not parse or a step that cannot be carried out answers with one line
// {"error": "...", "step": N} on the output and the run goes on.
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace hs {

class AutomationRunner;

// Runs until the input ends; returns the number of steps that failed.
int run_step_stream(AutomationRunner& runner, std::istream& in, std::ostream& out);

// Answers one line of a stream (step number `index`, from 0): runs it, or
// with `dumps_only` refuses every step but a dump. Writes an error line
// when it fails and flushes; returns whether it ran.
bool answer_step_line(AutomationRunner& runner, const std::string& line, int index, std::ostream& out,
                      bool dumps_only = false);

}  // namespace hs
