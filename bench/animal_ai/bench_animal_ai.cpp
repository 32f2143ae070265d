// Cost of a hunt's animals: 30 kit animals in six herds of five on a
// navigation mesh of 120 m square with rocks, each with the deer's clips,
// wandering, grazing and now and then fleeing from a shot. Measured as
// whole engine frames; the same 30 agents walking with neither AI nor
// animation give the frame's own cost (the crowd), and the difference is
// what AI plus animation add per frame.
//
//   bench_animal_ai --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "tests/kits/animal_ai/animal_test_world.h"

namespace hs {
namespace {

using animaltest::AnimalWorld;
using animaltest::kFrame;

constexpr int kHerds = 6;
constexpr int kPerHerd = 5;

TriangleSoup field() {
  TriangleSoup s;
  s.vertices.reserve(4 + 8 * 8);
  s.indices.reserve(6 + 8 * 36);
  navtest::add_ground(s, 60.0f);
  for (int i = 0; i < 8; ++i) {
    const float x = -45.0f + 12.0f * i, z = (i % 2 ? 15.0f : -15.0f);
    navtest::add_box(s, {x, 0.0f, z}, {x + 3.0f, 2.5f, z + 3.0f});
  }
  return s;
}

glm::vec3 herd_home(int h) { return {-40.0f + 16.0f * h, 0.0f, (h % 2) ? 30.0f : -30.0f}; }

void BM_KitAnimals(benchmark::State& state) {
  AnimalWorld w;
  w.nav.build_from(field());
  for (int h = 0; h < kHerds; ++h) {
    AnimalAI* leader = nullptr;
    for (int i = 0; i < kPerHerd; ++i) {
      AnimalAI& a = w.spawn(herd_home(h) + glm::vec3(2.0f * i, 0.0f, 1.5f * (i % 2)));
      a.aggression = 1;
      a.area_min = {-58.0f, 0.0f, -58.0f};
      a.area_max = {58.0f, 0.0f, 58.0f};
      if (leader) a.herd_leader = Ref<AnimalAI>(leader);
      else leader = &a;
    }
  }
  w.run(2.0);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 300 == 0) AnimalAI::hear_shot(w.engine, herd_home(frame / 300 % kHerds));
    w.engine.run_frame(kFrame);
  }
  state.counters["agents"] = static_cast<double>(w.nav.agent_count());
}
BENCHMARK(BM_KitAnimals)->Unit(benchmark::kMicrosecond);

void BM_BareAgents(benchmark::State& state) {
  AnimalWorld w;
  w.nav.build_from(field());
  std::vector<NavAgent*> agents;
  for (int h = 0; h < kHerds; ++h)
    for (int i = 0; i < kPerHerd; ++i) {
      Object& o = w.engine.create_object("Walker");
      o.transform().set_position(herd_home(h) + glm::vec3(2.0f * i, 0.0f, 1.5f * (i % 2)));
      NavAgent& a = o.add<NavAgent>();
      a.speed = 1.0f;
      agents.push_back(&a);
    }
  w.run(0.1);
  for (size_t i = 0; i < agents.size(); ++i) agents[i]->set_destination(herd_home(static_cast<int>(i + 3) % kHerds));
  w.run(2.0);
  for (auto _ : state) w.engine.run_frame(kFrame);
  state.counters["agents"] = static_cast<double>(w.nav.agent_count());
}
BENCHMARK(BM_BareAgents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hs

BENCHMARK_MAIN();
