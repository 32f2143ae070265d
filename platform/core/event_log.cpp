/*
 * Records a log line, echoing it before the move empties it.
 */
#include "platform/core/event_log.h"

#include <cstdio>

namespace hs {

void EventLog::log(std::string line) {
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  push("log", std::move(line));
}

}  // namespace hs
