#include "app/launch_clock.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace hs {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The process's start on the steady clock: the kernel gives the start in
// clock ticks since boot (field 22 of /proc/self/stat), so its age is the
// boot clock now minus that, taken back from the steady clock now.
SteadyClock::time_point launch_point() {
  const SteadyClock::time_point now = SteadyClock::now();
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return now;
  // The command name in brackets may hold spaces; fields count from after it.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return now;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  unsigned long long start_ticks = 0;
  for (int k = 3; k <= 22 && fields >> field; ++k)
    if (k == 22) std::from_chars(field.data(), field.data() + field.size(), start_ticks);
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  timespec boot{};
  if (start_ticks == 0 || ticks_per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return now;
  const double age = double(boot.tv_sec) + double(boot.tv_nsec) * 1e-9 - double(start_ticks) / double(ticks_per_second);
  if (!(age >= 0.0)) return now;
  return now - std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(age));
}

}  // namespace

double seconds_since_launch() {
  static const SteadyClock::time_point launched = launch_point();
  return std::chrono::duration<double>(SteadyClock::now() - launched).count();
}

}  // namespace hs
