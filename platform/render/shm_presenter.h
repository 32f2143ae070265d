// ShmPresenter: puts a software rasteriser's frames into an X11 window from
// a thread of its own.
//
// With a software GL (Mesa's llvmpipe), a buffer swap converts the picture
// to the X server's pixels, copies it to the server and waits for the
// server's answer, over a millisecond at 1280x720 in which the game's
// thread does nothing. Here the frame is drawn into a target of the
// presenter's (`target`) instead of the window's buffer; `present` copies
// it out as it is stored (a fifth of a millisecond) and hands it to a thread
// with a connection of its own to the server, which turns the rows and
// colours into the server's order in a shared-memory picture, sends it and
// waits for the server. The game's thread goes on with the next frame. The
// presenter's thread makes no GL call; it only speaks X11, on a connection
// no other thread uses.
//
// Only for software GL: with a GPU the read-back would cost far more than
// the swap it replaces.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace hs {

class ShmPresenter {
 public:
  // A presenter for the X11 window `window` on the display named
  // `display_name` (null: DISPLAY), or null with `error` saying why: no
  // X11, a server without shared memory, or one that refuses it (a remote
  // display), or pixels that are not 8 bits of red, green and blue in 32 bits.
  static std::unique_ptr<ShmPresenter> open(const char* display_name, unsigned long window, std::string& error);
  // Waits for the picture being sent, then closes the connection.
  ~ShmPresenter();
  ShmPresenter(const ShmPresenter&) = delete;
  ShmPresenter& operator=(const ShmPresenter&) = delete;

  // The framebuffer to draw the next frame into, `size` pixels (made anew
  // when the size changes); the current GL context's.
  unsigned target(glm::ivec2 size);
  // Reads the target back and queues it to be shown. Waits only while the
  // thread still copies the picture before the last one.
  void present();
  // Waits until every queued picture has reached the server.
  void wait_idle();
  // Pictures the server has been sent.
  long long shown() const;

  struct Impl;

 private:
  explicit ShmPresenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace hs
