// Finds by name and by tag in a scene of 10000 objects (100 roots of 99
// children), through the engine's index and, side by side, by the walk of
// both scenes that the index replaced. The name and tag sought sit last in
// scene order, where a walk pays the most; one object in 100 is tagged.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace hs {
namespace {

struct Forest {
  Engine engine;
  Forest() {
    engine.open_empty_scene();
    int k = 0;
    for (int r = 0; r < 100; ++r) {
      Object& root = engine.create_object("stand" + std::to_string(r));
      for (int c = 0; c < 99; ++c) {
        Object& o = engine.create_object("tree" + std::to_string(k++), &root);
        if (k % 100 == 0) o.set_tag("Animal");
      }
    }
    engine.create_object("Deer").set_tag("Quarry");
  }
};

// The walk the engine did before it kept an index.
Object* walk_find(Engine& e, std::string_view name) {
  for (Scene* s : {&e.active_scene(), &e.persistent_scene()}) {
    Object* found = nullptr;
    auto visit = [&](auto& self, Object& o) -> void {
      if (found || !o.shown()) return;
      if (o.name() == name && !o.destroy_pending()) {
        found = &o;
        return;
      }
      for (auto& ch : o.children()) self(self, *ch);
    };
    for (auto& r : s->roots())
      if (!found) visit(visit, *r);
    if (found) return found;
  }
  return nullptr;
}

Object* walk_find_with_tag(Engine& e, std::string_view tag) {
  std::vector<Object*> out;
  for (Scene* s : {&e.active_scene(), &e.persistent_scene()})
    s->for_each_object([&](Object& o) {
      if (o.shown() && !o.destroy_pending() && o.tag() == tag) out.push_back(&o);
    });
  return out.empty() ? nullptr : out.front();
}

void BM_FindByName(benchmark::State& state) {
  Forest f;
  for (auto _ : state) benchmark::DoNotOptimize(f.engine.find("Deer"));
}
void BM_FindByNameWalk(benchmark::State& state) {
  Forest f;
  for (auto _ : state) benchmark::DoNotOptimize(walk_find(f.engine, "Deer"));
}
void BM_FindWithTag(benchmark::State& state) {
  Forest f;
  for (auto _ : state) benchmark::DoNotOptimize(f.engine.find_with_tag("Quarry"));
}
void BM_FindWithTagWalk(benchmark::State& state) {
  Forest f;
  for (auto _ : state) benchmark::DoNotOptimize(walk_find_with_tag(f.engine, "Quarry"));
}
// The first of 100 tagged objects: the index orders its candidates.
void BM_FindWithTagOfMany(benchmark::State& state) {
  Forest f;
  for (auto _ : state) benchmark::DoNotOptimize(f.engine.find_with_tag("Animal"));
}
void BM_FindWithTagOfManyWalk(benchmark::State& state) {
  Forest f;
  for (auto _ : state) benchmark::DoNotOptimize(walk_find_with_tag(f.engine, "Animal"));
}

BENCHMARK(BM_FindByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByNameWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWithTag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWithTagWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWithTagOfMany)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindWithTagOfManyWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hs
