// The query stream of a player's window (--query-stream): a program that
// plays the game with a real device's input (a test sending X events)
// reads what the screen shows through it. Lines arrive on standard input,
// one dump step each; between two frames every complete line is answered
// on standard output with the dump's line (flushed). Any other step is
// refused with an error line, so the stream can read the game but never
// move it. Reading never blocks the frame loop: only what has already
// arrived is taken. The end of the input ends the stream, not the game.
#pragma once

#include <ostream>
#include <string>

namespace hs {

class AutomationRunner;

class QueryStream {
 public:
  QueryStream(AutomationRunner& runner, std::ostream& out, int fd = 0) : runner_(runner), out_(out), fd_(fd) {}
  // Answers the lines that have arrived since the last call.
  void answer_waiting();

 private:
  AutomationRunner& runner_;
  std::ostream& out_;
  int fd_;
  bool ended_ = false;
  std::string pending_;
  int index_ = 0;
};

}  // namespace hs
