// The progress store's file, as found on disk at launch: opened, read,
// written and closed again.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/store/progress_store.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A fresh folder each time: a bad file is moved aside, never deleted.
  const std::filesystem::path dir = hs::fuzz::scratch_dir() / "store";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = hs::fuzz::scratch_file("store/" + std::string(hs::kStoreFileName), data, size);
  {
    auto store = hs::ProgressStore::open(file);
    if (!store) return 0;
    store->read_int("Coins");
    store->all();
    store->write_int("Coins", 7);
    if (store->read_int("Coins") != 7) __builtin_trap();  // a write is always read back
  }
  return 0;
}
