// Animation clip files and state graph files: each input is read as both.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/animation/clip_file.h"
#include "platform/animation/state_graph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hs::parse_clip_file(text);
  hs::parse_state_graph(text);
  return 0;
}
