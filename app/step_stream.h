// The step stream: a headless run whose steps arrive one JSON object a line
// (on standard input) and run as they come, so a program driving the game
// (a bot, a soak) can decide its next step from what the last dump showed.
// Every step's output is flushed before the next line is read; a line that
// does not parse or a step that cannot be carried out answers with one line
// {"error": "...", "step": N} on the output and the run goes on.
#pragma once

#include <istream>
#include <ostream>

namespace hs {

class AutomationRunner;

// Runs until the input ends; returns the number of steps that failed.
int run_step_stream(AutomationRunner& runner, std::istream& in, std::ostream& out);

// Runs one line of a stream, the index-th step: its dump line, or its error
// line, goes to out. False when the step failed.
bool run_stream_line(AutomationRunner& runner, const std::string& line, int index, std::ostream& out);

}  // namespace hs
