// Physics benchmarks on a hunt-sized scene: ray casts per second (ours and
// bare Bullet on the same world and rays), all-hits casts, the transform
// sync, and one physics step with 50 loose rigid bodies kept in motion, 30
// kinematic animals and 30 kinematic walkers moved every step; and, when
// the navigation module is built, a whole frame in which the 30 walkers
// are navigation agents.
//
// Prints the medians and the ratio of our nearest cast to Bullet's own
// (btCollisionWorld::rayTest with ClosestRayResultCallback), measured side
// by side: the benchmark repetitions are interleaved at random, and a
// second, paired measurement alternates the two in blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "bench/physics/hunt_world.h"
#include "platform/physics/physics_world_impl.h"

namespace hs::bench {
namespace {

HuntWorld* g_world = nullptr;
HuntWorld* g_nav_world = nullptr;

void BM_Raycast(benchmark::State& state) {
  const PhysicsWorld& w = *g_world->world;
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = g_world->rays[i++ & 1023];
    auto hit = w.raycast(r.origin, r.direction, HuntWorld::kRayLength);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["hit_share"] = double(hits) / double(std::max<size_t>(i, 1));
}

void BM_RaycastBareBullet(benchmark::State& state) {
  btCollisionWorld& bw = *g_world->world->impl().world;
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = g_world->rays[i++ & 1023];
    const btVector3 from = to_bt(r.origin), to = to_bt(r.origin + r.direction * HuntWorld::kRayLength);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    bw.rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["hit_share"] = double(hits) / double(std::max<size_t>(i, 1));
}

void BM_RaycastAll(benchmark::State& state) {
  const PhysicsWorld& w = *g_world->world;
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = g_world->rays[i++ & 1023];
    auto hits = w.raycast_all(r.origin, r.direction, HuntWorld::kRayLength);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_PhysicsStep(benchmark::State& state) {
  HuntWorld& h = *g_world;
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.02f;
    h.move_movers(t);
    h.rethrow_resting();
    h.world->on_physics_step(0.02);
  }
}

// Bringing every body up to its transform when nothing moved: what the
// first cast of each frame pays.
void BM_SyncUnmoved(benchmark::State& state) {
  PhysicsWorld& w = *g_world->world;
  for (auto _ : state) w.update_from_transforms();
}
BENCHMARK(BM_SyncUnmoved)->Unit(benchmark::kMicrosecond);

// A whole frame of 0.02 s: one physics step, then the agents' move.
void BM_FrameWithNavAgents(benchmark::State& state) {
  HuntWorld& h = *g_nav_world;
  for (auto _ : state) {
    h.rethrow_resting();
    h.engine.run_frame(0.02);
  }
}
BENCHMARK(BM_FrameWithNavAgents)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Raycast);
BENCHMARK(BM_RaycastBareBullet);
BENCHMARK(BM_RaycastAll);
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// Keeps the medians of the aggregates while the console shows everything.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[r.run_name.function_name] = r.GetAdjustedRealTime() * seconds_per(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  static double seconds_per(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond:
        return 1e-9;
      case benchmark::kMicrosecond:
        return 1e-6;
      case benchmark::kMillisecond:
        return 1e-3;
      case benchmark::kSecond:
        return 1.0;
    }
    return 1e-9;
  }
  std::map<std::string, double> medians;  // seconds per iteration
};

// Alternates blocks of our casts and bare ones; the median of the paired ratios.
double paired_ratio(int rounds, int casts) {
  const PhysicsWorld& w = *g_world->world;
  btCollisionWorld& bw = *w.impl().world;
  using Clock = std::chrono::steady_clock;
  auto ours = [&] {
    const auto t0 = Clock::now();
    for (int i = 0; i < casts; ++i) {
      const Ray& r = g_world->rays[size_t(i) & 1023];
      auto hit = w.raycast(r.origin, r.direction, HuntWorld::kRayLength);
      benchmark::DoNotOptimize(hit);
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  auto bare = [&] {
    const auto t0 = Clock::now();
    for (int i = 0; i < casts; ++i) {
      const Ray& r = g_world->rays[size_t(i) & 1023];
      const btVector3 from = to_bt(r.origin), to = to_bt(r.origin + r.direction * HuntWorld::kRayLength);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      bw.rayTest(from, to, cb);
      benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  std::vector<double> ratios;
  for (int k = 0; k < rounds; ++k) {
    // Alternate which goes first so warm caches favour neither.
    const double a = k % 2 ? ours() : 0.0, b = bare(), c = k % 2 ? 0.0 : ours();
    ratios.push_back((a + c) / b);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 2];
}

}  // namespace
}  // namespace hs::bench

int main(int argc, char** argv) {
  using namespace hs::bench;
  HuntWorld world(false);
  g_world = &world;
  HuntWorld nav_world(true);
  g_nav_world = &nav_world;
  // Defaults for a side-by-side run; flags given on the command line win.
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=9", inter = "--benchmark_enable_random_interleaving=true",
              aggr = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {reps.data(), inter.data(), aggr.data()});
  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto median = [&](const char* name) {
    auto it = reporter.medians.find(name);
    return it == reporter.medians.end() ? 0.0 : it->second;
  };
  const double ours = median("BM_Raycast"), bare = median("BM_RaycastBareBullet");
  std::printf(
      "\nhunt scene: %d trees, %d animals x 5 colliders, %d loose bodies, %d kinematic walkers, %zu bodies in all\n",
      HuntWorld::kTrees, HuntWorld::kAnimals, HuntWorld::kLoose, HuntWorld::kWalkers, world.world->body_count());
  if (ours > 0 && bare > 0) {
    std::printf("ray cast (ours), median:        %8.0f casts/s  (%.3f us)\n", 1.0 / ours, ours * 1e6);
    std::printf("ray cast (bare Bullet), median: %8.0f casts/s  (%.3f us)\n", 1.0 / bare, bare * 1e6);
    std::printf("ratio ours / bare (medians):    %.3f  (goal <= 1.3)\n", ours / bare);
    std::printf("ratio ours / bare (paired):     %.3f  (median of 21 alternating blocks of 2000 casts)\n",
                paired_ratio(21, 2000));
  }
  if (const double all = median("BM_RaycastAll"); all > 0)
    std::printf("all-hits cast, median:          %8.0f casts/s  (%.3f us)\n", 1.0 / all, all * 1e6);
  if (const double sync = median("BM_SyncUnmoved"); sync > 0)
    std::printf("transform sync, nothing moved:  %8.1f us\n", sync * 1e6);
  if (const double step = median("BM_PhysicsStep"); step > 0)
    std::printf("physics step, median:           %8.1f us\n", step * 1e6);
  if (const double frame = median("BM_FrameWithNavAgents"); frame > 0)
    std::printf("frame (step + 30 nav agents):   %8.1f us\n", frame * 1e6);
  return 0;
}
