// Automation scripts, as the headless runner reads them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hs::parse_script(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
