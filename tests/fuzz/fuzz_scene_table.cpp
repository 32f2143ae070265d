// The scene table the game boots from.
#include <cstddef>
#include <cstdint>

#include "platform/core/scene_table.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hs::SceneTable table;
  table.load(hs::fuzz::scratch_file("scenes.json", data, size));
  return 0;
}
