// Progress store throughput: reads (what game code does every frame) and
// acknowledged writes, on a store in a temporary file. Run with repetitions
// so the medians are printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/progress_store.h"

namespace {
namespace fs = std::filesystem;

constexpr int kKeys = 256;

// A fresh store with kKeys keys in its own temporary folder, removed after.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "hs-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    store_ = hs::ProgressStore::open(dir_ / hs::kStoreFileName);
    if (!store_ || !store_->persistent()) std::abort();
    for (int i = 0; i < kKeys; ++i) {
      keys_.push_back("hunt.region" + std::to_string(i % 8) + ".trophy" + std::to_string(i));
      store_->write_int(keys_.back(), i);
    }
    // Measure a store as the game finds it: an existing file, reopened.
    store_.reset();
    store_ = hs::ProgressStore::open(dir_ / hs::kStoreFileName);
    if (!store_ || !store_->persistent()) std::abort();
  }
  ~TempStore() {
    store_.reset();
    fs::remove_all(dir_);
  }
  hs::ProgressStore& store() { return *store_; }
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  fs::path dir_;
  std::unique_ptr<hs::ProgressStore> store_;
  std::vector<std::string> keys_;
};

void BM_ReadInt(benchmark::State& state) {
  TempStore temp;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(temp.store().read_int(temp.keys()[i]));
    i = (i + 1) % temp.keys().size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_WriteInt(benchmark::State& state) {
  TempStore temp;
  size_t i = 0;
  int32_t value = 0;
  for (auto _ : state) {
    temp.store().write_int(temp.keys()[i], ++value);
    i = (i + 1) % temp.keys().size();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ReadInt)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteInt)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
