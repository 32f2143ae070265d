// The frame cost of effects: a full rain shower (about 800 live streaks)
// and a snowfall (about 3,000 flakes with sway), simulated and handed to
// the draw lists, measured per engine frame. The per-particle figure is
// the frame cost over the live count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/render/effects/particle_effect.h"
#include "platform/render/frame_draw_data.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void run_weather(benchmark::State& state, const char* preset) {
  // The shipped content folder holds the presets.
  hs::Engine engine(hs::EngineConfig{std::filesystem::path(HS_SOURCE_DIR) / "content", 1});
  engine.events().set_echo(false);
  engine.open_empty_scene("Bench");
  engine.add_service(std::make_unique<hs::FrameDrawData>());
  auto& fx = engine.create_object("Weather").add<hs::ParticleEffect>();
  if (!fx.use_preset(preset)) return state.SkipWithError("no such preset in content/effects");
  fx.play();
  // Into steady state: births and deaths in balance.
  for (int i = 0; i < 600; ++i) engine.run_frame(kFrame);
  size_t live = 0;
  for (auto _ : state) {
    engine.run_frame(kFrame);
    live = fx.particle_count();
    benchmark::DoNotOptimize(live);
  }
  state.counters["live"] = double(live);
  state.counters["ns_per_particle"] =
      benchmark::Counter(double(live) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RainFrame(benchmark::State& state) { run_weather(state, "rain"); }
void BM_SnowfallFrame(benchmark::State& state) { run_weather(state, "snowfall"); }

// The same engine with no effect: what the frame costs without one.
void BM_EmptyFrame(benchmark::State& state) {
  hs::Engine engine;
  engine.events().set_echo(false);
  engine.open_empty_scene("Bench");
  engine.add_service(std::make_unique<hs::FrameDrawData>());
  for (auto _ : state) engine.run_frame(kFrame);
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RainFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnowfallFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
