// Window: the game's SDL2 window with an OpenGL 3.3 core context (GL
// functions come through libepoxy). Opening reports why it failed, as a
// text, instead of crashing: no display, no GL 3.3, and so on. The app
// pumps SDL's events itself; the window only owns the surface and context.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace hs {

struct WindowOptions {
  bool resizable = true;
  bool fullscreen = false;  // desktop-sized, borderless
  bool vsync = true;
  bool hidden = false;  // drawn off screen (tests, screenshots)
  // Shrinks the asked size (keeping its shape) until it fits the usable
  // area of the screen it opens on.
  bool fit_to_screen = false;
  // Top-left corner on the desktop; centred when empty, or when the
  // corner would leave the window off every screen.
  std::optional<glm::ivec2> position;
};

// A window's place, size and state, as a player left it.
struct WindowPlacement {
  glm::ivec2 position{0};
  glm::ivec2 size{0};
  bool fullscreen = false;
};

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // Returns an error text, or "" with the window open and its context current.
  std::string open(const std::string& title, int width, int height, const WindowOptions& options = {});
  void close();
  bool is_open() const { return window_ != nullptr; }

  void swap();
  // The drawable size in pixels.
  glm::ivec2 size() const;
  void set_title(const std::string& title);
  std::string title() const;
  // An RGBA8 picture, rows top to bottom.
  void set_icon(const std::vector<uint8_t>& rgba, int width, int height);
  // Position and size of the window when not full screen.
  WindowPlacement placement() const;
  void set_fullscreen(bool on);
  void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
  bool fullscreen() const { return fullscreen_; }
  // False when the driver refuses the change.
  bool set_vsync(bool on);
  bool vsync() const { return vsync_; }
  // The refresh rate of the screen the window is on, in frames a second
  // (60 when the screen does not say).
  int display_rate() const;
  void make_current();
  // SDL's id of this window, to match window events.
  uint32_t id() const;
  // Lives exactly as long as the open window and its GL context, so that a
  // renderer can tell when the context it draws with is gone.
  std::weak_ptr<const void> context_token() const { return token_; }

 private:
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool fullscreen_ = false;
  bool vsync_ = false;
  // The windowed place, kept while full screen hides it.
  glm::ivec2 windowed_position_{0};
  glm::ivec2 windowed_size_{0};
  bool video_started_ = false;
  std::shared_ptr<const void> token_;
};

}  // namespace hs
