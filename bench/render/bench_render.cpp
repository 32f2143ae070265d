// Frame time of a hunt-sized scene (300 drawn objects, terrain, fog, sky,
// and 100 screen widgets), of the game's main menu and of its hunt in each
// environment, drawn by the GL backend under the virtual display, with
// their draw calls; and how draw calls follow the number of materials
// rather than the number of objects.
//
// Times include the GPU's work (the renderer waits for it each frame).
// Under Xvfb the GL is Mesa's software rasteriser, so absolute times say
// little about a phone or desktop GPU. So every frame is also given as a
// ratio ("x_floor") to the floor measured first in the same run: a frame
// of the same size with only a clear, one full-screen fog pass into an
// offscreen target and a blit to the window, the least any picture costs.
// On a shared machine the wall time of the rasteriser's threads swings
// with everyone else's work; the CPU time of the whole process per frame
// ("all_cpu_ms", and its ratio "x_floor_cpu") swings far less, so both are
// given. Each frame also reports its draws, the scene triangles sent, the
// share of the window the widgets cover, and whether the renderer kept the
// last frame's 3D picture (scene_kept: nothing in it moved).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <functional>
#include <vector>

#include "app/automation_runner.h"
#include "app/game_boot.h"
#include "app/script.h"
#include "app/widget_probe.h"
#include "platform/core/scene_table.h"
#include "platform/render/shader_sources.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/focus_blur.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/renderer.h"
#include "platform/render/testing/render_test_display.h"
#include "platform/render/view_camera.h"
#include "platform/render/window.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_classes.h"
#include "platform/ui/widget_image.h"
#include "platform/ui/widget_rect.h"

namespace hs {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Each repetition's mean frame of the floor, in seconds: wall time, and
// the CPU time of the whole process (the software rasteriser's threads
// included), which other work on a shared machine disturbs far less.
std::vector<double> g_floor_seconds, g_floor_cpu_seconds;

double median_of(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times the loop's frames itself, for the ratio to the floor.
template <class Frame>
void timed_frames(benchmark::State& state, Frame frame, bool is_floor = false) {
  frame();
  std::vector<double> each;
  each.reserve(4096);
  const double cpu_start = process_cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  for (auto _ : state) {
    frame();
    const auto now = std::chrono::steady_clock::now();
    each.push_back(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  const double n = double(state.iterations());
  const double mean = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
  if (!each.empty()) {
    std::sort(each.begin(), each.end());
    state.counters["median_ms"] = each[each.size() / 2] * 1e3;
    state.counters["p99_ms"] = each[std::min(each.size() - 1, size_t(double(each.size()) * 0.99))] * 1e3;
  }
  const double cpu = (process_cpu_seconds() - cpu_start) / n;
  if (is_floor) {
    g_floor_seconds.push_back(mean);
    g_floor_cpu_seconds.push_back(cpu);
  } else if (!g_floor_seconds.empty()) {
    state.counters["x_floor"] = mean / median_of(g_floor_seconds);
    state.counters["x_floor_cpu"] = cpu / median_of(g_floor_cpu_seconds);
  }
  state.counters["frame_ms"] = mean * 1e3;
  state.counters["all_cpu_ms"] = cpu * 1e3;
}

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
    camera_object = &o;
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
  // The camera turns a hair each frame, as a hunter's view never stands
  // still: the renderer draws the 3D every frame instead of keeping it.
  void measure(benchmark::State& state) { measure_frames(state, engine, gl.renderer(), turning(camera_object)); }

  // Turns o a hundredth of a degree to and fro, before each frame.
  static std::function<void()> turning(Object* o) {
    if (!o) return {};
    return [o, step = 0.01f]() mutable {
      o->transform().set_euler(o->transform().euler() + glm::vec3(0, step, 0));
      step = -step;
    };
  }

  Object* camera_object = nullptr;

  // `each` (optional) runs before each frame.
  static void measure_frames(benchmark::State& state, Engine& engine, Renderer& renderer,
                             const std::function<void()>& each = {}) {
    timed_frames(state, [&] {
      if (each) each();
      engine.run_frame(1.0 / 60.0);
      renderer.draw_frame();
      renderer.wait_for_gpu();
    });
    state.counters["draw_calls"] = renderer.draw_calls();
    state.counters["mesh_draw_calls"] = renderer.mesh_draw_calls();
    state.counters["mesh_triangles"] = double(renderer.mesh_triangles());
    state.counters["scene_kept"] = renderer.scene_kept() ? 1 : 0;
    // The widgets' share of the picture: their quads' area over the window's.
    if (const FrameDrawData* d = engine.service<FrameDrawData>()) {
      double area = 0.0;
      for (const ScreenQuad& q : d->screen()) area += double(q.max.x - q.min.x) * double(q.max.y - q.min.y);
      state.counters["screen_quads"] = double(d->screen().size());
      state.counters["screen_cover"] = area / (double(kWidth) * double(kHeight));
    }
  }
};

// The floor: clear, one full-screen pass of exponential fog by a made-up
// depth into an offscreen target of the window's size, blit to the window.
void BM_Floor(benchmark::State& state) {
  Bench b;
  if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
  b.gl.window().make_current();
  const char* vert = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_ndc = p * 2.0 - 1.0;
  gl_Position = vec4(v_ndc, 1.0, 1.0);
})";
  const char* frag = R"(
in vec2 v_ndc;
uniform vec3 u_fog_color;
uniform float u_fog_density;
layout(location = 0) out vec4 o_color;
void main() {
  float d = (1.0 + 200.0 * (1.0 - abs(v_ndc.y))) * u_fog_density;
  o_color = vec4(mix(u_fog_color, vec3(0.3, 0.5, 0.3), exp(-d * d)), 1.0);
})";
  GLuint program = glCreateProgram();
  for (auto [kind, body] : {std::pair{GLenum(GL_VERTEX_SHADER), vert}, std::pair{GLenum(GL_FRAGMENT_SHADER), frag}}) {
    const std::string text = std::string(shader_header(ShaderTarget::DesktopGl33)) + body;
    const char* src = text.c_str();
    GLuint sh = glCreateShader(kind);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    glAttachShader(program, sh);
    glDeleteShader(sh);
  }
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) return state.SkipWithError("the floor's shader does not link");
  GLuint fbo = 0, color = 0, depth = 0, vao = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  glGenVertexArrays(1, &vao);
  timed_frames(state, [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glUniform3f(glGetUniformLocation(program, "u_fog_color"), 0.7f, 0.75f, 0.8f);
    glUniform1f(glGetUniformLocation(program, "u_fog_density"), 0.005f);
    glBindVertexArray(vao);
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glFinish();
  }, true);
  glDeleteVertexArrays(1, &vao);
  glDeleteRenderbuffers(1, &depth);
  glDeleteTextures(1, &color);
  glDeleteFramebuffers(1, &fbo);
  glDeleteProgram(program);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

// The arguments are the quality level (2, the default, and 4, full scale)
// and whether the camera has bullet time's focus blur.
void BM_HuntFrame(benchmark::State& state) {
  Bench b;
  if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
  b.engine.set_quality_level(int(state.range(0)));
  ViewCamera& cam = b.camera();
  if (state.range(1) != 0) {
    auto& blur = cam.object().add<FocusBlur>();
    blur.set_focus_distance(25.0f);
    blur.set_focus_range(3.0f);
    blur.set_max_radius(5.0f);
  }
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
}
BENCHMARK(BM_HuntFrame)
    ->ArgNames({"quality", "focus_blur"})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The shipped game booted headless (no sound device; the window comes
// next) on a data folder of its own, which goes when the case ends.
struct BenchGame {
  explicit BenchGame(const std::string& name)
      : data(std::filesystem::temp_directory_path() / ("hs-bench-" + name + "-" + std::to_string(::getpid()))) {
    BootSettings settings;
    settings.headless = true;
    settings.data_dir = data;
    settings.content_dir = std::filesystem::path(HS_SOURCE_DIR) / "content";
    boot = boot_game(settings);
    if (boot.error.empty()) boot.game.engine->events().set_echo(false);
  }
  ~BenchGame() {
    boot.game = Game{};
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  std::filesystem::path data;
  BootResult boot;
};

// The game's main menu as a launch opens it (build index 0), in a window
// of the game's size. Its 3D stands still, so the renderer keeps the picture
// and draws only the widgets over it; with the argument "turning" 1 the
// camera turns a hair each frame, so the 3D is drawn every frame too.
void BM_MainMenu(benchmark::State& state) {
  BenchGame game("menu");
  if (!game.boot.error.empty()) return state.SkipWithError(game.boot.error.c_str());
  Engine& engine = *game.boot.game.engine;
  {
    RenderHarness gl(engine);
    if (std::string err = gl.open(kWidth, kHeight); !err.empty()) return state.SkipWithError(err.c_str());
    // The menu's opening moves settle first.
    for (int i = 0; i < 60; ++i) engine.run_frame(1.0 / 60.0);
    std::function<void()> turn;
    if (state.range(0) != 0) {
      Object* cam = engine.find_with_tag("MainCamera");
      if (!cam) return state.SkipWithError("the menu has no main camera");
      turn = Bench::turning(cam);
    }
    Bench::measure_frames(state, engine, gl.renderer(), turn);
    if (const char* png = std::getenv("HS_RENDER_MENU_PNG")) gl.renderer().save_screenshot(png);
    state.SetLabel(engine.active_scene().name());
  }
}
BENCHMARK(BM_MainMenu)
    ->ArgName("turning")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The hunt itself (the mission with the most animals) in a window of the
// game's size, after the briefing is closed; the arguments are the
// environment (0 forest, 1 snow, 2 desert), the quality level (2 is the
// game's default) and whether the scope is up. The player stands still;
// the animals, the weather and the HUD live on.
void BM_HuntScene(benchmark::State& state) {
  const char* env = state.range(0) == 1 ? "Snow" : state.range(0) == 2 ? "Desert" : "Forest";
  const bool scoped = state.range(2) != 0;
  BenchGame game("hunt");
  if (!game.boot.error.empty()) return state.SkipWithError(game.boot.error.c_str());
  Engine& engine = *game.boot.game.engine;
  {
    RenderHarness gl(engine);
    if (std::string err = gl.open(kWidth, kHeight); !err.empty()) return state.SkipWithError(err.c_str());
    std::string flags;
    for (const char* e : {"Forest", "Snow", "Desert"})
      flags += std::string(flags.empty() ? "" : ", ") + "\"Game_Controller_MQ." + e + "\": " +
               (std::string_view(e) == env ? "true" : "false");
    // The way there runs headless frames: the menus need not be drawn.
    const std::string text = R"({"steps": [
      {"set_store": {"GDPRConsentAd": 1, "Tutorial": 1}},
      {"until_scene": "MainMenu_MQ", "timeout": 30},
      {"set_state": {"GlobalScripts.CurrLevelIndex": 22, )" + flags + R"(}},
      {"load_scene": "Game_Play_MQ"},
      {"until_active": "text:OK", "timeout": 30},
      {"click": "text:OK"},
      {"seconds": 2})" + std::string(scoped ? R"(, {"mouse": "right"}, {"seconds": 1})" : "") + "]}";
    ScriptResult script = parse_script(text);
    if (!script.error.empty()) return state.SkipWithError(script.error.c_str());
    std::ostringstream out;
    ScreenWidgetProbe widgets(engine);
    AutomationRunner runner(engine, *game.boot.game.input, 1.0 / 60.0, out, {&widgets, nullptr, nullptr});
    if (RunOutcome o = runner.run(script.script); o.exit_code != 0) return state.SkipWithError(o.message.c_str());
    engine.set_quality_level(int(state.range(1)));
    // Every shader variant and upload of the scene's first frames done.
    for (int i = 0; i < 30; ++i) {
      engine.run_frame(1.0 / 60.0);
      gl.renderer().draw_frame();
    }
    Bench::measure_frames(state, engine, gl.renderer());
    if (const char* png = std::getenv("HS_RENDER_HUNT_PNG")) gl.renderer().save_screenshot(png);
    state.SetLabel(env);
  }
}
BENCHMARK(BM_HuntScene)
    ->ArgNames({"environment", "quality", "scoped"})
    ->Args({0, 2, 0})
    ->Args({1, 2, 0})
    ->Args({2, 2, 0})
    ->Args({0, 2, 1})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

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

// As many objects, each with a mesh of its own (a small terrain patch,
// which nothing shares): one draw per object, the cost instancing saves.
void BM_DrawCallsNoSharing(benchmark::State& state) {
  Bench b;
  if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
  b.camera();
  const int objects = int(state.range(0));
  auto mat = material({0.5f, 0.5f, 0.5f, 1.0f});
  for (int i = 0; i < objects; ++i) {
    Object& o = b.engine.create_object("o");
    o.transform().set_position({float(i % 40) * 0.8f - 16.0f, float(i / 40) * 0.8f - 4.0f, 25.0f});
    o.transform().set_euler({-80, 0, 0});
    auto& v = o.add<MeshVisual>();
    v.set_terrain(3, std::vector<float>(9, 0.5f), {0.5f, 0.5f}, 0.2f);
    v.set_material(mat);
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
