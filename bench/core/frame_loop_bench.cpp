// Cost of one frame of the core loop with many objects, each carrying one
// trivial component that runs every frame; and the same objects with a
// component that has no frame hook (what opting out of frames saves).
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace hs {
namespace {

class Spinner : public Component {
 public:
  float angle = 0.0f;
  void on_frame() override { angle += 1.0f; }
};

class Idle : public Component {
 public:
  float angle = 0.0f;
};

template <class C>
void frame_with(benchmark::State& state) {
  Engine engine;
  engine.open_empty_scene();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine.create_object(std::string("o").append(std::to_string(i))).add<C>();
  engine.run_frame(1.0 / 60.0);  // starts
  for (auto _ : state) engine.run_frame(1.0 / 60.0);
  state.counters["objects"] = n;
}

void BM_FrameTrivialComponent(benchmark::State& s) { frame_with<Spinner>(s); }
void BM_FrameNoFrameHook(benchmark::State& s) { frame_with<Idle>(s); }

BENCHMARK(BM_FrameTrivialComponent)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNoFrameHook)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A copy of a small template (root + 4 children with one component each).
void BM_CopyTemplate(benchmark::State& state) {
  Engine engine;
  engine.open_empty_scene();
  Object& proto = engine.create_object("Proto");
  proto.add<Idle>();
  for (int i = 0; i < 4; ++i) engine.create_object("part", &proto).add<Spinner>();
  for (auto _ : state) {
    Object& c = engine.copy(proto, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    engine.destroy(c);
  }
}
BENCHMARK(BM_CopyTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hs

BENCHMARK_MAIN();
