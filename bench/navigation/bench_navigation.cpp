// Navigation benchmarks: building the mesh of a hunting map, reading it back
// from the cache, and one crowd update with a hunt's worth of animals.
//
// The map is a 500 m x 500 m heightfield at 1 m spacing (rolling hills) with
// 200 tree trunks, all made in code from a fixed seed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "tests/platform/navigation/nav_test_scenes.h"

namespace hs {
namespace {

constexpr float kMapSize = 500.0f;
constexpr int kGrid = 500;  // cells per side, 1 m each
constexpr int kTrees = 200;

float ground_height(float x, float z) {
  return 6.0f * std::sin(x * 0.013f) * std::cos(z * 0.011f) + 2.5f * std::sin(x * 0.041f + 1.3f) +
         1.5f * std::cos(z * 0.037f + 0.4f) + 0.3f * std::sin((x + z) * 0.21f);
}

// An eight-sided trunk standing on the ground.
void add_trunk(TriangleSoup& s, float x, float z, float radius, float height) {
  const float y0 = ground_height(x, z) - 0.5f;
  const auto base = static_cast<uint32_t>(s.vertices.size());
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 0.7853982f;
    s.vertices.push_back({x + radius * std::cos(a), y0, z + radius * std::sin(a)});
    s.vertices.push_back({x + radius * std::cos(a), y0 + height, z + radius * std::sin(a)});
  }
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t j = (i + 1) % 8;
    const uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = base + 2 * j, t1 = b1 + 1;
    s.indices.insert(s.indices.end(), {b0, t0, b1, b1, t0, t1});
  }
  for (uint32_t i = 1; i + 1 < 8; ++i)  // the cap
    s.indices.insert(s.indices.end(), {base + 1, base + 2 * (i + 1) + 1, base + 2 * i + 1});
}

const TriangleSoup& hunt_map() {
  static const TriangleSoup soup = [] {
    TriangleSoup s;
    const float half = kMapSize * 0.5f;
    for (int z = 0; z <= kGrid; ++z)
      for (int x = 0; x <= kGrid; ++x) {
        const float wx = -half + static_cast<float>(x), wz = -half + static_cast<float>(z);
        s.vertices.push_back({wx, ground_height(wx, wz), wz});
      }
    const auto row = static_cast<uint32_t>(kGrid + 1);
    for (uint32_t z = 0; z < static_cast<uint32_t>(kGrid); ++z)
      for (uint32_t x = 0; x < static_cast<uint32_t>(kGrid); ++x) {
        const uint32_t i = z * row + x;
        s.indices.insert(s.indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
      }
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-half + 5.0f, half - 5.0f), r(0.25f, 0.6f), h(6.0f, 14.0f);
    for (int t = 0; t < kTrees; ++t) add_trunk(s, pos(rng), pos(rng), r(rng), h(rng));
    return s;
  }();
  return soup;
}

using navtest::World;

void BM_BuildHuntMap(benchmark::State& state) {
  const TriangleSoup& soup = hunt_map();
  World w;
  NavSettings s;
  s.build_threads = static_cast<int>(state.range(0));
  w.nav.set_settings(s);
  for (auto _ : state) {
    if (!w.nav.build_from(soup)) state.SkipWithError(w.nav.last_build().error.c_str());
  }
  state.counters["tiles"] = w.nav.last_build().tiles;
  state.counters["polys"] = w.nav.last_build().polygons;
  state.counters["tris"] = static_cast<double>(soup.indices.size() / 3);
  // The map is one walkable piece: corner to corner is a complete path.
  state.counters["across"] =
      w.nav.find_path({-240, ground_height(-240, -240), -240}, {240, ground_height(240, 240), 240}).complete ? 1 : 0;
}
// 0: the default worker count (the machine's, at most 8).
BENCHMARK(BM_BuildHuntMap)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_LoadHuntMapFromCache(benchmark::State& state) {
  const TriangleSoup& soup = hunt_map();
  const auto dir = std::filesystem::temp_directory_path() / "hs_bench_navcache";
  std::filesystem::remove_all(dir);
  World w;
  w.nav.set_cache_dir(dir);
  w.nav.set_cache_threshold(0.0);
  if (!w.nav.build_from(soup) || !w.nav.last_build().cache_written) state.SkipWithError("no cache file written");
  for (auto _ : state) {
    w.nav.build_from(soup);
    if (!w.nav.last_build().from_cache) state.SkipWithError("not read from the cache");
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(w.nav.last_build().cache_file)) / 1e6;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadHuntMapFromCache)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_CrowdUpdate(benchmark::State& state) {
  World w;
  if (!w.nav.build_from(hunt_map())) {
    state.SkipWithError("no mesh");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  std::vector<NavAgent*> agents;
  // A herd spread over a 120 m patch, each heading somewhere within 60 m.
  for (int i = 0; i < count; ++i) {
    Object& o = w.engine.create_object("Animal");
    auto p = w.nav.random_point_near({0, 0, 0}, 60.0f);
    o.transform().set_position(p ? *p : glm::vec3(0.0f));
    agents.push_back(&o.add<NavAgent>());
  }
  auto retarget = [&](NavAgent& a) {
    if (auto p = w.nav.random_point_near(a.transform().position(), 60.0f)) a.set_destination(*p);
  };
  for (NavAgent* a : agents) retarget(*a);
  for (int i = 0; i < 120; ++i) w.nav.update(1.0 / 60.0);  // past the first path searches
  for (auto _ : state) {
    w.nav.update(1.0 / 60.0);
    for (NavAgent* a : agents)
      if (!a->has_path() && !a->path_pending()) retarget(*a);
  }
  state.counters["agents"] = static_cast<double>(w.nav.agent_count());
}
BENCHMARK(BM_CrowdUpdate)->Arg(30)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace hs

BENCHMARK_MAIN();
