#include "app/windowed_mode.h"

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <SDL.h>
#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <sstream>

#include "app/step_stream.h"
#include "state/progress.h"
#include "state/progress_keys.h"
#endif

#include "app/automation_runner.h"
#include "app/game_boot.h"
#include "app/launch_clock.h"
#include "app/query_stream.h"
#include "app/view_aimer.h"
#include "app/widget_probe.h"
#include "app/window_icon.h"
#include "app/window_settings.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/input/sdl_input.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace hs {

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

// A name that sorts by time and does not overwrite an earlier shot.
std::filesystem::path screenshot_path(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path p = folder / (std::string("screenshot-") + stamp + ".png");
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(p, ec); ++n)
    p = folder / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
  return p;
}

bool is_key(const SDL_Event& e, SDL_Keycode k) {
  return e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == k;
}

// Milliseconds rounded to the microsecond, enough for a frame log.
double ms(double seconds) { return std::round(seconds * 1e6) / 1e3; }

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A player's own window, as against a screenshot or script run.
bool remembers(const WindowRun& run) { return !run.screenshot && !run.scripted && !run.query_stream; }

// One frame at a time in the window: events, the engine's frame, drawing,
// the frame log. Both the plain window run and a script played in the
// window go through it.
class WindowFrames : public FrameDriver {
 public:
  WindowFrames(Game& game, Window& window, Renderer& renderer, std::ofstream* log)
      : game_(game), window_(window), renderer_(renderer), log_(log), ticks_(SDL_GetPerformanceFrequency()),
        last_(SDL_GetPerformanceCounter()) {}

  bool run_frame() override {
    Engine& engine = *game_.engine;
    InputState& input = *game_.input;
    bool want_shot = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (is_key(e, SDLK_F11)) window_.toggle_fullscreen();
      if (is_key(e, SDLK_F12)) want_shot = true;
      // A window uncovered may have lost its picture: the next frame draws it.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) renderer_.redraw_window();
      if (!feed_sdl_event(input, e)) closed_ = true;
    }
    if (closed_) return false;

    const Uint64 start = SDL_GetPerformanceCounter();
    const double dt = seconds(start - last_);
    last_ = start;
    const Scene* scene_before = &engine.active_scene();
    const bool loading_before = engine.loading_in_background();
    apply_pointer_capture(input);
    input.begin_frame();
    engine.run_frame(dt);
    // Nobody reads the events in a player's window run; keep them from
    // piling up. A script's dumps drain them.
    if (drain_events_) engine.events().drain();
    const Uint64 updated = log_ ? SDL_GetPerformanceCounter() : 0;
    // The last frame goes on screen only now: the renderer handed it to the
    // GL at its end, and a software rasteriser finished it while the game
    // updated and this frame's 3D was handed over (a swap waits for the
    // picture to be done).
    Uint64 swap_start = 0, swap_end = 0;
    renderer_.draw_frame([this, &swap_start, &swap_end] {
      if (log_) swap_start = SDL_GetPerformanceCounter();
      if (unshown_) window_.swap();
      if (log_) swap_end = SDL_GetPerformanceCounter();
    });
    ++frames_;
    // A frame that drew nothing leaves the one before on screen, and that
    // one was shown by the swap above.
    unshown_ = !renderer_.picture_kept();
    if (want_shot) {
      const std::filesystem::path p = screenshot_path(game_.data_dir);
      if (std::string err = renderer_.save_screenshot(p); !err.empty())
        std::fprintf(stderr, "huntscope: cannot write the screenshot %s: %s\n", p.string().c_str(), err.c_str());
      else
        std::fprintf(stderr, "huntscope: screenshot %s\n", p.string().c_str());
    }
    // The very first picture does not wait for an update.
    if (frames_ == 1) {
      window_.swap();
      unshown_ = false;
    }
    if (log_) {
      const Uint64 drawn = SDL_GetPerformanceCounter();
      nlohmann::ordered_json line;
      line["frame"] = engine.clock().frame_count();
      line["scene"] = engine.active_scene().name();
      line["dt_ms"] = ms(dt);
      line["update_ms"] = ms(seconds(updated - start));
      line["render_ms"] = ms(seconds(drawn - updated));
      line["loading"] = loading_before || engine.loading_in_background() || &engine.active_scene() != scene_before;
      // Scene loading done since the previous line (a script's load between
      // frames included), and when this frame was handed to the GL, from
      // launch (the first is shown then, each later one after the next
      // update).
      line["load_ms"] = ms(engine.loading_seconds() - logged_loading_);
      logged_loading_ = engine.loading_seconds();
      line["since_launch_ms"] = ms(seconds_since_launch());
      // The whole process's CPU time since the previous line, the software
      // rasteriser's threads included: on a shared machine it swings far
      // less than the wall time.
      const double cpu = process_cpu_seconds();
      line["cpu_ms"] = ms(cpu - logged_cpu_);
      logged_cpu_ = cpu;
      // Of render_ms, the swap of the frame before: its wait for the
      // rasteriser and the copy onto the screen.
      line["swap_ms"] = ms(seconds(swap_end - swap_start));
      // What the frame drew: draw calls, scene mesh triangles, particles.
      line["draws"] = renderer_.draw_calls();
      line["triangles"] = renderer_.mesh_triangles();
      line["particles"] = renderer_.effect_quads();
      line["shadow_draws"] = renderer_.shadow_draws();
      line["shadow_triangles"] = renderer_.shadow_triangles();
      *log_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }
    if (pacer_) pacer_->pace();
    return true;
  }

  // Frames no faster than the screen shows them.
  void pace_to(double rate) { pacer_.emplace(rate); }

  std::string screenshot(const std::filesystem::path& png) override {
    if (frames_ == 0) return "no frame has been drawn yet; run a frame first";
    if (std::string err = renderer_.save_screenshot(png); !err.empty())
      return "cannot write the screenshot " + png.string() + ": " + err;
    return {};
  }

  int frames() const { return frames_; }
  void set_drain_events(bool on) { drain_events_ = on; }

 private:
  double seconds(Uint64 ticks) const { return static_cast<double>(ticks) / static_cast<double>(ticks_); }

  Game& game_;
  Window& window_;
  Renderer& renderer_;
  std::ofstream* log_;
  Uint64 ticks_;
  Uint64 last_;
  int frames_ = 0;
  // The first line counts the boot's own scene load as well.
  double logged_loading_ = 0.0;
  double logged_cpu_ = process_cpu_seconds();
  bool closed_ = false;
  bool drain_events_ = true;
  bool unshown_ = false;  // a frame is drawn but not yet swapped onto the screen
  std::optional<FramePacer> pacer_;
};

// Frames are paced to the screen unless HS_FRAME_PACING=0 asks for every
// frame the machine can draw (a measurement of the frame's own cost).
bool pacing_wanted() {
  const char* v = std::getenv("HS_FRAME_PACING");
  return !v || std::string_view(v) != "0";
}

// Attaches the renderer and opens the frame log; an error text or "".
std::string prepare(Game& game, Window& window, const WindowRun& run, Renderer*& renderer, std::ofstream& log) {
  renderer = game.engine->service<Renderer>();
  if (!renderer) return "the game was started without a renderer";
  if (std::string err = renderer->attach(window); !err.empty())
    return "cannot draw into the window: " + err +
           "; run without a window with huntscope --headless --script FILE (see --help)";
  if (run.frame_log) {
    log.open(*run.frame_log, std::ios::binary | std::ios::trunc);
    if (!log) return "cannot write the frame log " + run.frame_log->string();
  }
  return {};
}

void finish(Game& game, Window& window, const WindowRun& run) {
  if (Renderer* r = game.engine->service<Renderer>()) r->detach();
  if (remembers(run) && window.is_open()) {
    const std::filesystem::path file = run.data_dir / kWindowSettingsFileName;
    if (std::string err = write_window_settings(file, window.placement()); !err.empty())
      std::fprintf(stderr, "huntscope: the window's size and place are not kept: %s\n", err.c_str());
  }
  window.close();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

#ifdef __EMSCRIPTEN__
// The game in a browser page: the page calls page_frame once per animation
// frame, and its step stream (hs_page_step) runs between two of them.
struct PageGame {
  PageGame(Game& g, Window& w, Renderer& r)
      : game(g), frames(g, w, r, nullptr), widgets(*g.engine), runner(*g.engine, *g.input, 0.0, out, {&widgets, &aimer, &frames}) {}
  Game& game;
  WindowFrames frames;
  ScreenWidgetProbe widgets;
  CameraAimer aimer;
  std::ostringstream out;
  AutomationRunner runner;
  int steps = 0;
  std::string answer;
};
PageGame* page_game = nullptr;

// Tells the page a frame was drawn: the time since the last one began and
// the time this one took, in milliseconds.
EM_JS(void, hs_page_frame_drawn, (double interval_ms, double work_ms), {
  if (Module.hsFrame) Module.hsFrame(interval_ms, work_ms);
});

void page_frame() {
  static double last_start = 0.0;
  const double start = emscripten_get_now();
  EventLog& events = page_game->game.engine->events();
  // A page cannot close itself: quitting goes back to the title.
  if (events.quit_requested()) {
    events.clear_quit();
    std::fprintf(stderr, "huntscope: a page stays open: back to the title\n");
    page_game->game.engine->load_scene(0);
  }
  page_game->frames.run_frame();
  hs_page_frame_drawn(last_start > 0.0 ? start - last_start : 0.0, emscripten_get_now() - start);
  last_start = start;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// One step of the page's step stream, as a line of JSON; the answer is the
// step's dump line or error line ("" for a step that prints nothing),
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hs_page_step(const char* line) {
  if (!page_game) return "{\"error\": \"the game has not started yet\", \"step\": 0}";
  page_game->out.str({});
  const std::string text = line ? line : "";
  if (text.find_first_not_of(" \t\r\n") != std::string::npos)
    answer_step_line(page_game->runner, text, page_game->steps++, page_game->out);
  page_game->answer = page_game->out.str();
  return page_game->answer.c_str();
}

namespace {
// Look pixels per degree the phone turns: with the default look speed a
// turn of the phone turns the view about as far.
constexpr float kGyroPixelsPerDegree = 5.0f;

Progress* page_progress() { return page_game ? page_game->game.engine->service<Progress>() : nullptr; }
}  // namespace

// The phone turned by these degrees since the last call (right and up
// positive). It turns the view as a mouse would, when gyro aiming is on.
extern "C" EMSCRIPTEN_KEEPALIVE void hs_page_turn(float right_degrees, float up_degrees) {
  Progress* p = page_progress();
  if (!p || p->store().read_int(keys::kGyroAim) != 1) return;
  page_game->game.input->add_device_turn({right_degrees * kGyroPixelsPerDegree, -up_degrees * kGyroPixelsPerDegree});
}

// Gyro aiming on (1) or off (0), kept in the store; returns the setting now.
extern "C" EMSCRIPTEN_KEEPALIVE int hs_page_gyro(int on) {
  Progress* p = page_progress();
  if (!p) return 0;
  if (on == 0 || on == 1) p->store().write_int(keys::kGyroAim, on);
  return p->store().read_int(keys::kGyroAim);
}
#endif

bool open_game_window(Window& window, const WindowRun& run) {
  // X11 encodes a UTF-8 window title only under the user's character set;
  // the character set alone leaves number formats alone.
  std::setlocale(LC_CTYPE, "");
  WindowOptions options;
  // A screenshot run shows nothing on screen and must not wait on vsync.
  options.hidden = run.screenshot.has_value();
  options.vsync = !run.screenshot;
  glm::ivec2 size{kWindowWidth, kWindowHeight};
  if (remembers(run)) {
    options.fit_to_screen = true;
    if (auto kept = read_window_settings(run.data_dir / kWindowSettingsFileName)) {
      size = kept->size;
      options.position = kept->position;
      options.fullscreen = kept->fullscreen;
    }
  }
  if (std::string err = window.open("huntscope", size.x, size.y, options); !err.empty()) {
    std::fprintf(stderr, "huntscope: cannot open a window: %s; run without a window with "
                         "huntscope --headless --script FILE (see --help)\n", err.c_str());
    return false;
  }
  window.set_icon(make_window_icon(64), 64, 64);
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "huntscope: gamepads are off: %s\n", SDL_GetError());
  return true;
}

int run_windowed(Game& game, Window& window, const WindowRun& run) {
  Renderer* renderer = nullptr;
  std::ofstream log;
  if (std::string err = prepare(game, window, run, renderer, log); !err.empty()) {
    std::fprintf(stderr, "huntscope: %s\n", err.c_str());
    finish(game, window, run);
    return 1;
  }
#ifdef __EMSCRIPTEN__
  // The browser calls each frame in turn, in its animation-frame callback;
  // this call never returns, and game and window live on as they stand.
  page_game = new PageGame(game, window, *renderer);
  emscripten_set_main_loop(page_frame, 0, 1);
#endif
  WindowFrames frames(game, window, *renderer, run.frame_log ? &log : nullptr);
  // The query stream reads through a runner that is never given a frame to
  // run or an input to feed: it only answers dumps.
  ScreenWidgetProbe widgets(*game.engine);
  AutomationRunner reader(*game.engine, *game.input, 0.0, std::cout, {&widgets, nullptr, nullptr});
  std::optional<QueryStream> queries;
  if (run.query_stream) queries.emplace(reader, std::cout);
  // A screenshot run draws its frames as fast as it can and shows none.
  if (!run.screenshot && pacing_wanted()) frames.pace_to(window.display_rate());
  int status = 0;
  while (!game.engine->events().quit_requested() && frames.run_frame()) {
    if (queries) queries->answer_waiting();
    if (run.screenshot && frames.frames() >= run.frames) {
      if (std::string err = frames.screenshot(*run.screenshot); !err.empty()) {
        std::fprintf(stderr, "huntscope: %s\n", err.c_str());
        status = 1;
      }
      break;
    }
  }
  if (run.frame_log && !log.flush()) {
    std::fprintf(stderr, "huntscope: cannot write the frame log %s\n", run.frame_log->string().c_str());
    status = 1;
  }
  finish(game, window, run);
  return status;
}

RunOutcome play_script_windowed(Game& game, Window& window, const WindowRun& run, const Script& script,
                                std::ostream& out) {
  Renderer* renderer = nullptr;
  std::ofstream log;
  if (std::string err = prepare(game, window, run, renderer, log); !err.empty()) {
    finish(game, window, run);
    return {1, err};
  }
  WindowFrames frames(game, window, *renderer, run.frame_log ? &log : nullptr);
  frames.set_drain_events(false);
  if (pacing_wanted()) frames.pace_to(window.display_rate());
  ScreenWidgetProbe widgets(*game.engine);
  CameraAimer aimer;
  AutomationRunner runner(*game.engine, *game.input, 0.0, out, {&widgets, &aimer, &frames});
  RunOutcome outcome = runner.run(script);
  if (run.frame_log && !log.flush() && outcome.exit_code == 0)
    outcome = {1, "cannot write the frame log " + run.frame_log->string()};
  finish(game, window, run);
  return outcome;
}

}  // namespace hs
