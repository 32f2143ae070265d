// Counts every allocation the process makes through operator new, for tests
// that show a frame loop allocates nothing once warm. Linking this replaces
// the global allocator of the whole test binary, so such tests live in
// binaries of their own.
#pragma once

namespace hs::test {

// Allocations made so far by this process.
long allocation_count();

}  // namespace hs::test
