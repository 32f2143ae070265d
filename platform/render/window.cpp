// Window on SDL2; the GL context is checked for 3.3 before it is handed out.
#include "platform/render/window.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#ifdef HS_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace hs {

namespace {
SDL_Window* sdl(void* w) { return static_cast<SDL_Window*>(w); }

// The usable area of the screen holding `point`, or of the first screen.
SDL_Rect usable_area(std::optional<glm::ivec2> point) {
  SDL_Rect r{0, 0, 0, 0};
  const int screens = SDL_GetNumVideoDisplays();
  for (int i = 0; point && i < screens; ++i)
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) {
      const SDL_Point p{point->x, point->y};
      if (SDL_PointInRect(&p, &r)) return r;
    }
  if (point) return SDL_Rect{0, 0, 0, 0};  // off every screen
  if (screens > 0 && SDL_GetDisplayUsableBounds(0, &r) == 0) return r;
  return SDL_Rect{0, 0, 0, 0};
}

// Whether something honours a full-screen request. Under X11 that is a
// window manager (it names itself on the root window); other systems
// always have one.
bool window_manager_runs(SDL_Window* w) {
#ifdef HS_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* d = info.info.x11.display;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                    &after, &data);
  const bool found = rc == Success && count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)w;
  return true;
#endif
}

// The asked size scaled down, shape kept, to fit inside `area`.
glm::ivec2 fitted(glm::ivec2 size, const SDL_Rect& area) {
  if (area.w <= 0 || area.h <= 0 || (size.x <= area.w && size.y <= area.h)) return size;
  const double k = std::min(static_cast<double>(area.w) / size.x, static_cast<double>(area.h) / size.y);
  return {std::max(320, static_cast<int>(size.x * k)), std::max(180, static_cast<int>(size.y * k))};
}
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
  // Only the display named is tried: a Wayland probe with no Wayland
  // display named prints the library's complaint about XDG_RUNTIME_DIR.
  if (!named("SDL_VIDEODRIVER") && !named("WAYLAND_DISPLAY"))
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // SDL's own text says only that no driver worked; name the display
    // that was asked for instead.
    std::string why = std::string("cannot start SDL's video: ") + SDL_GetError();
    if (named("DISPLAY") && !named("SDL_VIDEODRIVER"))
      why = std::string("no display server answers at DISPLAY=") + std::getenv("DISPLAY") +
            (named("WAYLAND_DISPLAY") ? std::string(" or WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY") : "");
    else if (named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER"))
      why = std::string("no display server answers at WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
    return why;
  }
  video_started_ = true;
  // Without a display SDL may fall back to drawing off screen, where nobody
  // sees the game; only an explicit SDL_VIDEODRIVER asks for that.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    close();
    return named("DISPLAY") ? std::string("no display server answers at DISPLAY=") + std::getenv("DISPLAY")
                            : "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
  }
  glm::ivec2 size{width, height};
  const SDL_Rect area = usable_area(options.position);
  const bool placed = options.position && area.w > 0;
  const glm::ivec2 corner = placed ? *options.position : glm::ivec2(0);
  if (options.fit_to_screen) size = fitted(size, area.w > 0 ? area : usable_area(std::nullopt));
#ifdef __EMSCRIPTEN__
  // A browser's WebGL 2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The 3D has a target of its own with depth: the window takes only the
  // finished picture and the widgets, and a window without depth lets a
  // software rasteriser use its fast path for them.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // No high-DPI surface: drawable pixels stay the window's own units, the
  // ones pointer events and screen layout use.
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(title.c_str(), placed ? corner.x : int(SDL_WINDOWPOS_CENTERED),
                             placed ? corner.y : int(SDL_WINDOWPOS_CENTERED), size.x, size.y, flags);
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
#ifndef __EMSCRIPTEN__
  if (epoxy_gl_version() < 33) {
    std::string err = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                      std::to_string(epoxy_gl_version() % 10);
    close();
    return err;
  }
#endif
  fullscreen_ = false;
  SDL_GetWindowPosition(sdl(window_), &windowed_position_.x, &windowed_position_.y);
  windowed_size_ = size;
  // Through set_fullscreen, which also copes without a window manager.
  if (options.fullscreen) set_fullscreen(true);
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

std::string Window::title() const { return window_ ? SDL_GetWindowTitle(sdl(window_)) : ""; }

void Window::set_icon(const std::vector<uint8_t>& rgba, int width, int height) {
  if (!window_ || rgba.size() < static_cast<size_t>(width) * height * 4) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(sdl(window_), s);
  SDL_FreeSurface(s);
}

WindowPlacement Window::placement() const {
  WindowPlacement p{windowed_position_, windowed_size_, fullscreen_};
  if (window_ && !fullscreen_) {
    SDL_GetWindowPosition(sdl(window_), &p.position.x, &p.position.y);
    SDL_GetWindowSize(sdl(window_), &p.size.x, &p.size.y);
  }
  return p;
}

void Window::set_fullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  SDL_Window* w = sdl(window_);
  if (on) {
    SDL_GetWindowPosition(w, &windowed_position_.x, &windowed_position_.y);
    SDL_GetWindowSize(w, &windowed_size_.x, &windowed_size_.y);
  }
  if (window_manager_runs(w)) {
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    return;
  }
  // Without a window manager nobody honours the request: SDL would draw a
  // screen-sized picture into the unchanged window, cut to its size. A
  // borderless window over the whole screen does the same job.
  SDL_Rect bounds{0, 0, 0, 0};
  const int screen = SDL_GetWindowDisplayIndex(w);
  if (on && (screen < 0 || SDL_GetDisplayBounds(screen, &bounds) != 0)) return;
  SDL_SetWindowBordered(w, on ? SDL_FALSE : SDL_TRUE);
  const glm::ivec2 at = on ? glm::ivec2(bounds.x, bounds.y) : windowed_position_;
  const glm::ivec2 size = on ? glm::ivec2(bounds.w, bounds.h) : windowed_size_;
  SDL_SetWindowSize(w, size.x, size.y);
  SDL_SetWindowPosition(w, at.x, at.y);
  fullscreen_ = on;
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

int Window::display_rate() const {
  SDL_DisplayMode mode{};
  const int screen = window_ ? SDL_GetWindowDisplayIndex(sdl(window_)) : -1;
  if (screen < 0 || SDL_GetCurrentDisplayMode(screen, &mode) != 0 || mode.refresh_rate <= 0) return 60;
  return mode.refresh_rate;
}

uint32_t Window::id() const { return window_ ? SDL_GetWindowID(sdl(window_)) : 0; }

}  // namespace hs
