// The game's own CPU time per hunt frame: the shipped game booted headless
// as a launch does (no window, no sound, nothing drawn), the hunt scene
// loaded on the mission level with the most animals, the objective closed,
// and then every engine frame timed on its own while the animals roam the
// map: input, components, physics, navigation, animation. The median and
// the 99th percentile of those frames are the figures (milliseconds).
//
// Runs with the level as shipped (its animal count is printed) and with
// copies of its animals added up to 12.
//
//   bench_hunt --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/game_boot.h"
#include "hunt/animals/damage_manager.h"
#include "hunt/screen/gameplay_ui_handler.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "state/game_state.h"
#include "state/progress.h"

namespace hs {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Mission 22 spawns group H, the largest of the missions.
constexpr int kBiggestMission = 22;
constexpr int kFramesTimed = 3600;  // a minute of the hunt

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t at = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[at];
}

void BM_HuntFrame(benchmark::State& state) {
  const int animals_wanted = int(state.range(0));
  BootSettings settings;
  settings.headless = true;
  settings.data_dir = std::filesystem::temp_directory_path() / ("hs_bench_hunt_" + std::to_string(getpid()));
  BootResult boot = boot_game(settings);
  if (!boot.error.empty()) {
    state.SkipWithError(boot.error.c_str());
    return;
  }
  Engine& engine = *boot.game.engine;
  InputState& input = *boot.game.input;
  auto frame = [&] {
    input.begin_frame();
    engine.run_frame(kFrame);
  };
  progress_store(engine).write_int("GDPRConsentAd", 1);
  progress_store(engine).write_int("Tutorial", 1);
  GlobalScripts::CurrLevelIndex = kBiggestMission;
  statics::Game_Controller_MQ::Forest = true;
  statics::Game_Controller_MQ::Snow = false;
  statics::Game_Controller_MQ::Desert = false;
  engine.load_scene("Game_Play_MQ");
  for (int i = 0; i < 600 && engine.active_scene().name() != "Game_Play_MQ"; ++i) frame();
  for (int i = 0; i < 10; ++i) frame();
  GamePlay_UI_Handler_B* screen = statics::GamePlay_UI_Handler_B::instance.get();
  if (!screen) {
    state.SkipWithError("the hunt screen did not open");
    return;
  }
  screen->OnObjectiveOk();
  std::vector<DamageManager*> living = engine.find_all<DamageManager>();
  const size_t shipped = living.size();
  for (size_t k = 0; living.size() > 0 && int(engine.find_all<DamageManager>().size()) < animals_wanted; ++k) {
    const Object& animal = living[k % shipped]->object();
    engine.copy(animal, animal.transform().position() + glm::vec3(4.0f, 0.0f, 4.0f), animal.transform().rotation());
  }
  for (int i = 0; i < 120; ++i) frame();  // past the first frames of the copies
  const size_t animals = engine.find_all<DamageManager>().size();

  std::vector<double> ms;
  ms.reserve(kFramesTimed);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  state.counters["animals"] = double(animals);
  state.counters["shipped_animals"] = double(shipped);
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["max_ms"] = percentile(ms, 1.0);
  std::error_code ignored;
  std::filesystem::remove_all(*settings.data_dir, ignored);
}
BENCHMARK(BM_HuntFrame)->Arg(0)->Arg(12)->Iterations(kFramesTimed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hs

BENCHMARK_MAIN();
