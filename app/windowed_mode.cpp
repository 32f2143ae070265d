#include "app/windowed_mode.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include <SDL.h>

#include "app/game_boot.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/input/sdl_input.h"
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

}  // namespace

bool open_game_window(Window& window, const WindowRun& run) {
  // X11 encodes a UTF-8 window title only under the user's character set
  // (the title's dash); the character set alone leaves number formats alone.
  std::setlocale(LC_CTYPE, "");
  WindowOptions options;
  // A screenshot run shows nothing on screen and must not wait on vsync.
  options.hidden = run.screenshot.has_value();
  options.vsync = !run.screenshot;
  if (std::string err = window.open("huntscope", kWindowWidth, kWindowHeight, options); !err.empty()) {
    std::fprintf(stderr, "huntscope: cannot open a window: %s; run without a window with "
                         "huntscope --headless --script FILE (see --help)\n", err.c_str());
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "huntscope: gamepads are off: %s\n", SDL_GetError());
  return true;
}

int run_windowed(Game& game, Window& window, const WindowRun& run) {
  Engine& engine = *game.engine;
  Renderer* renderer = engine.service<Renderer>();
  if (!renderer) {
    std::fprintf(stderr, "huntscope: the game was started without a renderer\n");
    return 1;
  }
  if (std::string err = renderer->attach(window); !err.empty()) {
    std::fprintf(stderr, "huntscope: cannot draw into the window: %s; run without a window with "
                         "huntscope --headless --script FILE (see --help)\n", err.c_str());
    return 1;
  }

  InputState& input = *game.input;
  std::string title;
  const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool running = true;
  int frames = 0;
  int status = 0;
  while (running && !engine.events().quit_requested()) {
    bool want_shot = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (is_key(e, SDLK_F11)) window.toggle_fullscreen();
      if (is_key(e, SDLK_F12)) want_shot = true;
      running = feed_sdl_event(input, e) && running;
    }
    if (!running) break;

    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last) / ticks_per_second;
    last = now;
    apply_pointer_lock(input);
    input.begin_frame();
    engine.run_frame(dt);
    // Nobody reads the events in a window run; keep them from piling up.
    engine.events().drain();

    const std::string want = "huntscope \xE2\x80\x94 " + engine.active_scene().name();
    if (want != title) {
      title = want;
      window.set_title(title);
    }
    renderer->draw_frame();
    ++frames;
    if (run.screenshot && frames >= run.frames) {
      if (std::string err = renderer->save_screenshot(*run.screenshot); !err.empty()) {
        std::fprintf(stderr, "huntscope: cannot write the screenshot %s: %s\n", run.screenshot->string().c_str(),
                     err.c_str());
        status = 1;
      }
      break;
    }
    if (want_shot) {
      const std::filesystem::path p = screenshot_path(game.data_dir);
      if (std::string err = renderer->save_screenshot(p); !err.empty())
        std::fprintf(stderr, "huntscope: cannot write the screenshot %s: %s\n", p.string().c_str(), err.c_str());
      else
        std::fprintf(stderr, "huntscope: screenshot %s\n", p.string().c_str());
    }
    window.swap();
  }

  renderer->detach();
  window.close();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  return status;
}

}  // namespace hs
