// Window on SDL2; the GL context is checked for 3.3 before it is handed out.
#include "platform/render/window.h"

#include <cstdlib>

#include <SDL.h>
#include <epoxy/gl.h>

namespace hs {

namespace {
SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }
}  // namespace

Window::~Window() { close(); }

std::string Window::open(const std::string& title, int width, int height, const WindowOptions& options) {
  close();
  if (width <= 0 || height <= 0) return "cannot open a window of " + std::to_string(width) + "x" + std::to_string(height);
  // With neither display named, probing SDL's drivers only prints the
  // display libraries' own complaints before the same answer. A console
  // driver (kmsdrm) is still there for whoever names it in SDL_VIDEODRIVER.
  const auto named = [](const char* var) {
    const char* v = std::getenv(var);
    return v && *v;
  };
  if (!named("SDL_VIDEODRIVER") && !named("DISPLAY") && !named("WAYLAND_DISPLAY"))
    return "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("cannot start SDL's video: ") + SDL_GetError();
  video_started_ = true;
  // Without a display SDL may fall back to drawing off screen, where nobody
  // sees the game; only an explicit SDL_VIDEODRIVER asks for that.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    close();
    return "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // No high-DPI surface: drawable pixels stay the window's own units, the
  // ones pointer events and screen layout use.
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    std::string err = std::string("cannot open a window: ") + SDL_GetError();
    close();
    return err;
  }
  context_ = SDL_GL_CreateContext(sdl(window_));
  if (!context_) {
    std::string err = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
    close();
    return err;
  }
  SDL_GL_MakeCurrent(sdl(window_), static_cast<SDL_GLContext>(context_));
  if (epoxy_gl_version() < 33) {
    std::string err = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                      std::to_string(epoxy_gl_version() % 10);
    close();
    return err;
  }
  fullscreen_ = options.fullscreen;
  set_vsync(options.vsync);
  token_ = std::make_shared<int>(0);
  return {};
}

void Window::close() {
  token_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(sdl(window_));
  window_ = nullptr;
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = false;
}

void Window::swap() {
  if (window_) SDL_GL_SwapWindow(sdl(window_));
}

glm::ivec2 Window::size() const {
  if (!window_) return {0, 0};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(sdl(window_), &w, &h);
  return {w, h};
}

void Window::set_title(const std::string& title) {
  if (window_) SDL_SetWindowTitle(sdl(window_), title.c_str());
}

void Window::set_fullscreen(bool on) {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(sdl(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool Window::set_vsync(bool on) {
  if (!context_) return false;
  // Adaptive sync first where asked; plain sync when the driver lacks it.
  bool ok = SDL_GL_SetSwapInterval(on ? -1 : 0) == 0 || (on && SDL_GL_SetSwapInterval(1) == 0);
  if (ok) vsync_ = on;
  return ok;
}

void Window::make_current() {
  if (window_ && context_) SDL_GL_MakeCurrent(sdl(window_), static_cast<SDL_GLContext>(context_));
}

uint32_t Window::id() const { return window_ ? SDL_GetWindowID(sdl(window_)) : 0; }

}  // namespace hs
