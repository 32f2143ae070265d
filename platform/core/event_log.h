// The event log: what the game did that a tester wants to see, in order.
// Debug log lines, advert requests, web addresses opened and quit requests
// are recorded here (and log lines echoed to stderr); the automation runner
// drains it into each dump.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hs {

struct GameEvent {
  std::string kind;   // "log", "ad", "open_url", "quit"
  std::string value;  // the line, the advert kind, the address; empty for quit
};

class EventLog {
 public:
  void log(std::string line);
  void push(std::string kind, std::string value = {}) { events_.push_back({std::move(kind), std::move(value)}); }
  std::vector<GameEvent> drain() { return std::exchange(events_, {}); }
  const std::vector<GameEvent>& pending() const { return events_; }
  bool quit_requested() const { return quit_; }
  void request_quit() {
    quit_ = true;
    push("quit");
  }
  // Where nothing can quit (a browser page), the request is answered by
  // going back to the title and then forgotten.
  void clear_quit() { quit_ = false; }
  // Echo log lines to stderr (on by default).
  void set_echo(bool on) { echo_ = on; }

 private:
  std::vector<GameEvent> events_;
  bool quit_ = false;
  bool echo_ = true;
};

}  // namespace hs
