// Frame time of a hunt-sized scene (300 drawn objects, terrain, fog, sky,
// and 100 screen widgets) drawn by the GL backend under
// the virtual display, with its draw calls; and how draw calls follow the
// number of materials rather than the number of objects.
//
// Times include the GPU's work (the renderer waits for it each frame).
// Under Xvfb the GL is Mesa's software rasteriser, so absolute times say
// little about a phone or desktop GPU; compare runs side by side.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/renderer.h"
#include "platform/render/testing/render_test_display.h"
#include "platform/render/view_camera.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_classes.h"
#include "platform/ui/widget_image.h"
#include "platform/ui/widget_rect.h"

namespace hs {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::shared_ptr<Material> material(const glm::vec4& c) {
  auto m = std::make_shared<Material>();
  m->color = c;
  return m;
}

// 100 screen widgets the way the hunt screen stacks them: panels, rounded
// buttons, rings and fill bars, and 50 text labels (one glyph atlas), built
// from the real widget components and painted by the widget services.
void add_widgets(Engine& engine) {
  add_ui_services(engine);
  Object& canvas = engine.create_object("Canvas");
  canvas.add<ScreenRoot>();
  for (int i = 0; i < 100; ++i) {
    Object& o = engine.create_object("Widget", &canvas);
    const glm::vec2 at(float(20 + (i % 10) * 124), float(20 + (i / 10) * 68));
    o.add<WidgetRect>().place(glm::vec2(0.0f), glm::vec2(0.0f), at, {116, 56});
    if (i % 2 == 1) {
      auto& t = o.add<TextLabel>();
      t.set_text("Coins " + std::to_string(1000 + i * 37));
      t.set_font_size(22);
      continue;
    }
    auto& img = o.add<WidgetImage>();
    img.set_color({1, 1, 1, 0.8f});
    switch (i % 6) {
      case 0: img.set_shape(ImageShape::RoundedRect); img.set_shape_param(8); break;
      case 2: img.set_shape(ImageShape::Ring); img.set_shape_param(0.2f); break;
      default: img.set_fill_method(FillMethod::Horizontal); img.set_fill_amount(0.6f); break;
    }
  }
}

struct Bench {
  // The content folder holds the font the text labels draw with.
  Engine engine{EngineConfig{std::filesystem::path(HS_SOURCE_DIR) / "content", 1}};
  RenderHarness gl{engine};
  std::string error;

  Bench() {
    engine.events().set_echo(false);
    engine.open_empty_scene("Bench");
    error = gl.open(kWidth, kHeight);
  }

  ViewCamera& camera() {
    Object& o = engine.create_object("FPSCamera");
    o.transform().set_position({0, 8, -10});
    o.transform().set_euler({8, 0, 0});
    auto& c = o.add<ViewCamera>();
    c.set_clip_planes(0.3f, 1000.0f);
    return c;
  }

  MeshVisual& place(MeshShape shape, const PrimitiveSize& size, const glm::vec3& at, std::shared_ptr<Material> m) {
    Object& o = engine.create_object("o");
    o.transform().set_position(at);
    auto& v = o.add<MeshVisual>();
    v.set_primitive(shape, size);
    v.set_material(std::move(m));
    return v;
  }

  // Runs frames until state ends; draw calls of the last frame as counters.
  void measure(benchmark::State& state) {
    auto frame = [&] {
      engine.run_frame(1.0 / 60.0);
      gl.renderer().draw_frame();
      gl.renderer().wait_for_gpu();
    };
    frame();
    for (auto _ : state) frame();
    state.counters["draw_calls"] = gl.renderer().draw_calls();
    state.counters["mesh_draw_calls"] = gl.renderer().mesh_draw_calls();
  }
};

void BM_HuntFrame(benchmark::State& state) {
  Bench b;
  if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
  b.camera();
  Renderer& r = b.gl.renderer();
  r.atmosphere().fog = true;
  r.atmosphere().fog_density = 0.005f;
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 6; ++i) mats.push_back(material({0.3f + 0.1f * float(i), 0.5f, 0.3f, 1.0f}));
  // Terrain 200 m square on a 65 x 65 grid.
  Object& ground = b.engine.create_object("Ground");
  ground.transform().set_position({-100, -2, -20});
  auto& terrain = ground.add<MeshVisual>();
  const glm::vec2 span(200.0f, 200.0f);
  const auto height = [](float x, float z) { return 4.0f + 3.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f); };
  terrain.set_terrain(65, sample_heights(65, span, 8.0f, height), span, 8.0f);
  terrain.set_material(mats[0]);
  // 299 more: trees, rocks, crates, posts and cones spread over the field.
  const MeshShape shapes[] = {MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Box, MeshShape::Capsule,
                              MeshShape::Cone};
  for (int i = 0; i < 299; ++i) {
    const float x = float(i % 23) * 8.0f - 90.0f, z = float(i / 23) * 12.0f;
    const MeshShape s = shapes[i % 5];
    const float ground_y = height(x + 100.0f, z + 20.0f) - 2.0f;
    b.place(s, {{1.5f, 1.5f, 1.5f}, 0.6f, 3.0f}, {x, ground_y + 1.0f, z}, mats[1 + i % 5]);
  }
  add_widgets(b.engine);
  b.measure(state);
  // HS_RENDER_BENCH_PNG=file keeps a picture of the measured frame.
  if (const char* png = std::getenv("HS_RENDER_BENCH_PNG")) r.save_screenshot(png);
  state.counters["objects"] = 300;
  state.counters["widgets"] = 100;
  state.counters["screen_quads"] = double(b.engine.service<FrameDrawData>()->screen().size());
}
BENCHMARK(BM_HuntFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);

// Boxes in a grid, their materials dealt round-robin.
void BM_DrawCalls(benchmark::State& state) {
  Bench b;
  if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
  b.camera();
  const int objects = int(state.range(0)), materials = int(state.range(1));
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < materials; ++i) mats.push_back(material({float(i) / float(materials), 0.5f, 0.5f, 1.0f}));
  for (int i = 0; i < objects; ++i)
    b.place(MeshShape::Box, {{0.5f, 0.5f, 0.5f}, 0.5f, 1.0f},
            {float(i % 40) * 0.8f - 16.0f, float(i / 40) * 0.8f - 4.0f, 25.0f}, mats[size_t(i % materials)]);
  b.measure(state);
  state.counters["objects"] = objects;
  state.counters["materials"] = materials;
}
BENCHMARK(BM_DrawCalls)
    ->Args({100, 1})
    ->Args({400, 1})
    ->Args({1600, 1})
    ->Args({400, 4})
    ->Args({1600, 4})
    ->Args({400, 16})
    ->Args({1600, 16})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// The same boxes, each a hair different in size so that no two share a
// mesh: one draw per object, the cost instancing saves.
void BM_DrawCallsNoSharing(benchmark::State& state) {
  Bench b;
  if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
  b.camera();
  const int objects = int(state.range(0));
  auto mat = material({0.5f, 0.5f, 0.5f, 1.0f});
  for (int i = 0; i < objects; ++i) {
    const float s = 0.5f + 1e-4f * float(i);
    b.place(MeshShape::Box, {{s, s, s}, 0.5f, 1.0f},
            {float(i % 40) * 0.8f - 16.0f, float(i / 40) * 0.8f - 4.0f, 25.0f}, mat);
  }
  b.measure(state);
  state.counters["objects"] = objects;
}
BENCHMARK(BM_DrawCallsNoSharing)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
}  // namespace hs

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bool missing = false;
  if (std::string why = hs::ensure_virtual_display(&missing); !why.empty()) {
    std::printf("bench_render: %s; nothing measured\n", why.c_str());
    return 0;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
