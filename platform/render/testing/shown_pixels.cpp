// What the X server shows of a window. Built on its own: X11's macros
// (None, Status, ...) must not reach the engine's headers.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/render/testing/render_test_display.h"
#include "platform/render/window.h"

#ifdef HS_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace hs {

std::string read_shown_pixels(const Window& window, Pixels& out) {
  out = Pixels{};
#ifdef HS_HAVE_X11
  SDL_Window* w = SDL_GetWindowFromID(window.id());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return "the window is not an X11 window";
  const glm::ivec2 size = window.size();
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(size.x), unsigned(size.y),
                            AllPlanes, ZPixmap);
  if (!image) return "the X server gave no picture of the window (is it mapped?)";
  // The channel masks say where each colour sits in a pixel.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (mask == 0) return uint8_t(0);
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    const unsigned long top = mask >> shift;
    return uint8_t(((pixel >> shift) & top) * 255u / top);
  };
  out.width = size.x;
  out.height = size.y;
  out.rgba.resize(size_t(size.x) * size_t(size.y) * 4);
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      uint8_t* d = &out.rgba[(size_t(y) * size_t(size.x) + size_t(x)) * 4];
      d[0] = channel(p, image->red_mask);
      d[1] = channel(p, image->green_mask);
      d[2] = channel(p, image->blue_mask);
      d[3] = 255;
    }
  XDestroyImage(image);
  return {};
#else
  (void)window;
  return "built without X11";
#endif
}

}  // namespace hs
