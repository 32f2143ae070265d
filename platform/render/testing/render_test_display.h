// Support for rendering tests of any module: a virtual X display, a hidden
// window with the GL renderer attached to a test's engine, and the pixels
// of the frames it draws.
//
//   Engine engine;
//   engine.open_empty_scene();
//   RenderHarness gl(engine);
//   if (std::string why = gl.open(160, 120); !why.empty()) {
//     if (gl.display_missing()) GTEST_SKIP() << why;
//     FAIL() << why;
//   }
//   ... build objects with MeshVisual and ViewCamera ...
//   Pixels shot = gl.run();          // one engine frame, drawn and read back
//   EXPECT_EQ(shot.at(80, 60), glm::u8vec4(255, 0, 0, 255));
//
// The first harness of a process starts its own Xvfb (it picks a free
// display number itself and says when it is ready) and stops it when the
// process ends, so tests need no DISPLAY of their own and never open a
// window on the developer's desktop. Only when Xvfb is not installed do the
// tests fall back to an existing DISPLAY; with neither, `display_missing()`
// is true and the test should skip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace hs {

class Engine;
class Renderer;
class Window;

// Starts the process's virtual display once. Returns "" when DISPLAY names
// a usable display, else why not.
std::string ensure_virtual_display(bool* xvfb_missing = nullptr);

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom

  bool empty() const { return rgba.empty(); }
  glm::u8vec4 at(int x, int y) const;
  // Mean colour of a rectangle (x, y from the top left), 0..255 per channel.
  glm::vec4 mean(int x, int y, int w, int h) const;
  std::string save_png(const std::string& file) const;
};

class RenderHarness {
 public:
  explicit RenderHarness(Engine& engine);
  ~RenderHarness();

  // Adds FrameDrawData and Renderer to the engine where it has none, opens
  // a hidden window of that size and attaches the GL backend. Returns an
  // error text, or "".
  std::string open(int width = 160, int height = 120);
  bool display_missing() const { return display_missing_; }

  // Runs `frames` engine frames of `dt` real seconds, drawing after each,
  // and returns the last frame's pixels.
  Pixels run(int frames = 1, double dt = 1.0 / 60.0);
  // Draws the current state without running a frame.
  Pixels draw();

  Renderer& renderer() { return *renderer_; }
  Window& window() { return *window_; }

 private:
  Engine& engine_;
  std::unique_ptr<Window> window_;
  Renderer* renderer_ = nullptr;
  bool display_missing_ = false;
};

}  // namespace hs
