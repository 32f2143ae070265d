// Cost of animating a herd: 100 animals of 12 bones each, every one running
// or idling and cross-fading between the two every second, measured as
// whole engine frames. The same herd without animation components gives the
// frame's own cost; the difference is what animation adds per frame.
//
//   bench_animation --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/animation/clip_player.h"
#include "platform/animation/clip_state_machine.h"
#include "platform/core/engine.h"

namespace hs {
namespace {

constexpr int kAnimals = 100;
constexpr double kFrame = 1.0 / 60.0;
// Twelve bones: body, neck, head, tail, and two segments per leg.
const char* const kBones[] = {"Body",           "Body/Neck",         "Body/Neck/Head",    "Body/Tail",
                              "Body/LegFL",     "Body/LegFL/Lower",  "Body/LegFR",        "Body/LegFR/Lower",
                              "Body/LegBL",     "Body/LegBL/Lower",  "Body/LegBR",        "Body/LegBR/Lower"};

// A looping clip swinging every bone through five keys.
std::shared_ptr<const MotionClip> gait(const std::string& name, float length, float swing) {
  // Key 0 and key 4 share the same sign, so the pose at the end of the clip equals the one at the
  // start and the loop closes without a jump.
  auto c = std::make_shared<MotionClip>();
  c->name = name;
  c->wrap = WrapMode::kLoop;
  // The 12 is the length of kBones and is written again in the "bones" counter below; change all
  // three together.
  for (int b = 0; b < 12; ++b) {
    ClipTrack t;
    t.path = kBones[b];
    for (int k = 0; k <= 4; ++k) {
      const float time = length * static_cast<float>(k) / 4.0f;
      // The sign flips with each key and again with each bone, so neighbours in kBones swing
      // against each other. Run (0.6 s, 35 degrees) gives bone 0 the values 35, -35, 35, -35, 35
      // at 0, 0.15, 0.3, 0.45 and 0.6 s; bone 1 gets the opposite signs.
      const float s = (k % 2 == 0 ? 1.0f : -1.0f) * swing * (b % 2 == 0 ? 1.0f : -1.0f);
      t.rotation.push_back({time, euler_degrees({s, s * 0.2f, 0.0f})});
      // Only the body gets position keys, bobbing between 0.5 and 0.52; the other bones have
      // rotation keys alone.
      if (b == 0) t.position.push_back({time, glm::vec3(0.0f, 0.5f + 0.02f * static_cast<float>(k % 2), 0.0f)});
    }
    c->tracks.push_back(std::move(t));
  }
  c->events.push_back({length * 0.5f, "Footstep", {}});
  c->finish(true);
  return c;
}

class Footsteps : public Component {
 public:
  // The operation's name has to match the event name that gait() puts at the middle of each clip.
  static void describe(ClassBuilder<Footsteps>& c) { c.operation("Footstep", &Footsteps::step); }
  void step() { ++steps; }
  int steps = 0;
};

Object& build_animal(Engine& engine, int i) {
  Object& root = engine.create_object("Animal" + std::to_string(i));
  root.transform().set_local_position({static_cast<float>(i % 10) * 3.0f, 0.0f, static_cast<float>(i / 10) * 3.0f});
  // Parents come before their children in kBones, so find_path meets a parent that already exists.
  // "Body/LegFL/Lower" splits at the last slash into parent "Body/LegFL" and name "Lower"; "Body"
  // has no slash and hangs from the root.
  for (const char* path : kBones) {
    std::string p = path;
    const size_t slash = p.rfind('/');
    Object* parent = slash == std::string::npos ? &root : root.find_path(p.substr(0, slash));
    engine.create_object(slash == std::string::npos ? p : p.substr(slash + 1), parent);
  }
  root.add<Footsteps>();
  return root;
}

enum class Kind { kNone, kPlayer, kStateMachine };

// Every kind builds the same objects, Footsteps included, so the runs differ only in the animation
// component and in what drives it.
void herd_frame(benchmark::State& state, Kind kind) {
  Engine engine;
  engine.events().set_echo(false);
  engine.open_empty_scene();
  auto run = gait("Run", 0.6f, 35.0f);
  auto idle = gait("Idle", 2.0f, 4.0f);
  auto graph = parse_state_graph(R"({"parameters": [{"name": "speed", "type": "float"}],
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run", "speed_parameter": "speed"}],
    "transitions": [
      {"from": "Idle", "to": "Run", "fade": 0.3, "conditions": [{"parameter": "speed", "test": "greater", "value": 0.5}]},
      {"from": "Run", "to": "Idle", "fade": 0.3, "conditions": [{"parameter": "speed", "test": "less", "value": 0.5}]}]})");
  // At most one of these lists is filled; with kNone both stay empty and drive() just runs the
  // frame.
  std::vector<ClipPlayer*> players;
  std::vector<ClipStateMachine*> machines;
  for (int i = 0; i < kAnimals; ++i) {
    Object& a = build_animal(engine, i);
    if (kind == Kind::kPlayer) {
      auto& p = a.add<ClipPlayer>();
      p.add_clip(idle);
      p.add_clip(run);
      players.push_back(&p);
    } else if (kind == Kind::kStateMachine) {
      auto& sm = a.add<ClipStateMachine>();
      sm.add_clip(idle);
      sm.add_clip(run);
      sm.set_graph(graph.graph);
      machines.push_back(&sm);
    }
  }
  long frame = 0;
  // Each animal switches gait once a second, staggered across the herd, so
  // some are always mid-fade.
  auto drive = [&] {
    // Animal 5 switches at frame 55 (60 / 60 = 1, odd: Run) and at frame 115 (120 / 60 = 2, even:
    // Idle).
    for (size_t i = 0; i < players.size(); ++i)
      if ((frame + static_cast<long>(i)) % 60 == 0)
        players[i]->cross_fade(((frame + static_cast<long>(i)) / 60) % 2 ? "Run" : "Idle", 0.3f);
    // The parameter is written every frame, as 1 or 0 on either side of the graph's 0.5 threshold.
    for (size_t i = 0; i < machines.size(); ++i)
      machines[i]->set_float("speed", ((frame + static_cast<long>(i)) / 60) % 2 ? 1.0f : 0.0f);
    engine.run_frame(kFrame);
    ++frame;
  };
  // Any 120 frames in a row hold two switches per animal, so fades are under way when timing
  // starts.
  for (int i = 0; i < 120; ++i) drive();
  for (auto _ : state) drive();
  state.counters["animals"] = kAnimals;
  state.counters["bones"] = kAnimals * 12;
}

void BM_HerdFrame_NoAnimation(benchmark::State& s) { herd_frame(s, Kind::kNone); }
void BM_HerdFrame_ClipPlayer(benchmark::State& s) { herd_frame(s, Kind::kPlayer); }
void BM_HerdFrame_StateMachine(benchmark::State& s) { herd_frame(s, Kind::kStateMachine); }

BENCHMARK(BM_HerdFrame_NoAnimation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HerdFrame_ClipPlayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HerdFrame_StateMachine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hs

BENCHMARK_MAIN();
