// The process's age: real seconds since the kernel started this process,
// so that a frame log can say how long the first frame took from launch
// (the loader, static set-up, the window, the boot and the first draw).
// Where the kernel's start time cannot be read, the age counts from the
// first call instead.
#pragma once

namespace hs {

double seconds_since_launch();

}  // namespace hs
