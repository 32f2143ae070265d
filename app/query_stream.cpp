/*
 * Moves whatever input has already arrived into pending_, then hands the finished lines to
 * answer_step_line and keeps an unfinished tail for the next call.
 */
#include "app/query_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "app/step_stream.h"

namespace hs {

void QueryStream::answer_waiting() {
  while (!ended_) {
    pollfd p{fd_, POLLIN, 0};
    // The zero timeout makes poll return at once, so a quiet input costs no wait.
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Lines gathered before the end are still answered below.
    if (n <= 0) {
      ended_ = true;
      break;
    }
    pending_.append(buf, static_cast<size_t>(n));
  }
  for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
    const std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    answer_step_line(runner_, line, index_++, out_, true);
  }
}

}  // namespace hs
