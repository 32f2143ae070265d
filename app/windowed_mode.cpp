#include "app/windowed_mode.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "app/game_boot.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/input/sdl_input.h"

namespace hs {

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// Until a renderer draws the scene: a dark field, told apart from a dead black window.
constexpr Uint8 kClearColour[3] = {24, 32, 28};

}  // namespace

int run_windowed(Game& game) {
  // X11 encodes a UTF-8 window title only under the user's character set
  // (the title's dash); the character set alone leaves number formats alone.
  std::setlocale(LC_CTYPE, "");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "huntscope: cannot open a window: %s (try --headless)\n", SDL_GetError());
    return 1;
  }
  // With no display SDL falls back to drawing off screen: the game would run
  // unseen with no way to close it. Only an explicit SDL_VIDEODRIVER asks for that.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    std::fprintf(stderr, "huntscope: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                         "try --headless\n");
    SDL_Quit();
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("huntscope", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                        kWindowHeight, SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::fprintf(stderr, "huntscope: cannot open a window: %s (try --headless)\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "huntscope: cannot draw into the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }

  SDL_RendererInfo info{};
  const bool vsync = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);

  Engine& engine = *game.engine;
  InputState& input = *game.input;
  std::string title;
  const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool running = true;
  while (running && !engine.events().quit_requested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) running = feed_sdl_event(input, e) && running;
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
      SDL_SetWindowTitle(window, title.c_str());
    }
    SDL_SetRenderDrawColor(renderer, kClearColour[0], kClearColour[1], kClearColour[2], 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // Without vsync, a short sleep keeps an empty frame from spinning a core.
    if (!vsync) SDL_Delay(1);
  }

  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace hs
