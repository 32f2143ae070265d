// The virtual display and the test harness.
#include "platform/render/testing/render_test_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/core/engine.h"
#include "platform/render/frame_draw_data.h"
#include "platform/render/image_file.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace hs {

namespace {

// Gives a test process an X display and turns engine frames into pixel arrays that a test can
// check. The display is looked for once per process, under a lock: either an Xvfb is forked, with
// its pid kept here, or an existing DISPLAY is accepted. RenderHarness::open needs that display
// first, then the engine's services, then the hidden window, and attaches the renderer last; run
// and draw go through that renderer. The pid is above 0 only while a server started here has not
// yet been stopped.
pid_t g_xvfb = -1;

// Runs at exit and also when a start fails; resetting the pid turns the second call into a no-op.
void stop_xvfb() {
  if (g_xvfb > 0) {
    kill(g_xvfb, SIGTERM);
    int status = 0;
    waitpid(g_xvfb, &status, 0);
    g_xvfb = -1;
  }
}

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // Using <= lets a trailing colon yield one last empty entry, which is skipped like the middle
  // one of "/a::/b".
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Starts Xvfb on a display it picks; it writes the number to the pipe once
// it accepts clients. The server dies with this process, even on a crash.
std::string start_xvfb() {
  int fds[2];
  if (pipe(fds) != 0) return "cannot make a pipe for Xvfb";
  // The child inherits the pipe's write end under the same number, so the number can be passed as
  // text.
  const std::string fd_text = std::to_string(fds[1]);
  // -noreset: the server would otherwise restart, refusing clients for a
  // moment, each time the last window of a test closes.
  const char* argv[] = {"Xvfb",     "-displayfd", fd_text.c_str(), "-screen",  "0",
                        "1280x1024x24", "-nolisten", "tcp",           "-noreset", nullptr};
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return "cannot start Xvfb";
  }
  if (pid == 0) {
    // The death signal counts only from this call on. A parent that died earlier would go
    // unnoticed, hence the comparison with the pid taken before the fork.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    close(fds[0]);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
    }
    execvp("Xvfb", const_cast<char* const*>(argv));
    // Reached only when exec fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // With the parent's write end closed, read returns 0 as soon as Xvfb dies, instead of poll
  // waiting out its timeout.
  close(fds[1]);
  g_xvfb = pid;
  std::atexit(stop_xvfb);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Xvfb is up in well under a second; a loaded machine gets ten.
  while (poll(&p, 1, 10000) > 0) {
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, size_t(n));
    // The number may arrive in pieces; the newline marks its end.
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    stop_xvfb();
    return "Xvfb did not start";
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  // Make SDL use X11 even where a Wayland session is around.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return {};
}

}  // namespace

// Later calls repeat the first answer, failures included. An installed Xvfb that fails to start
// gives an error but leaves the missing flag false, so a test can tell a failure from a reason to
// skip.
std::string ensure_virtual_display(bool* xvfb_missing) {
  static std::mutex mutex;
  static bool tried = false;
  static std::string result;
  static bool missing = false;
  std::lock_guard lock(mutex);
  if (!tried) {
    tried = true;
    if (on_path("Xvfb")) {
      result = start_xvfb();
    } else if (const char* d = std::getenv("DISPLAY"); d && *d) {
      result.clear();
    } else {
      missing = true;
      result = "Xvfb is not installed and DISPLAY is not set: no display to draw on";
    }
  }
  if (xvfb_missing) *xvfb_missing = missing;
  return result;
}

glm::u8vec4 Pixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
  // Four bytes per pixel, row after row: at width 160, point (80, 60) starts at byte (60 * 160 +
  // 80) * 4 = 38720.
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Only pixels inside the picture count: mean(-1, 0, 2, 1) is the colour of pixel (0, 0) alone. A
// rectangle wholly outside gives zeros.
glm::vec4 Pixels::mean(int x, int y, int w, int h) const {
  glm::vec4 sum(0.0f);
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (i >= 0 && j >= 0 && i < width && j < height) {
        sum += glm::vec4(at(i, j));
        ++n;
      }
  return n ? sum / float(n) : sum;
}

std::string Pixels::save_png(const std::string& file) const { return write_png(file, width, height, rgba); }

RenderHarness::RenderHarness(Engine& engine) : engine_(engine), window_(std::make_unique<Window>()) {}

RenderHarness::~RenderHarness() {
  // Detached while the window still exists, because closing it destroys the GL context. The engine
  // must outlive the harness, which holds only a reference to it.
  if (renderer_) renderer_->detach();
  window_->close();
}

std::string RenderHarness::open(int width, int height) {
  if (std::string err = ensure_virtual_display(&display_missing_); !err.empty()) return err;
  if (!engine_.service<FrameDrawData>()) engine_.add_service(std::make_unique<FrameDrawData>());
  renderer_ = engine_.service<Renderer>();
  if (!renderer_) renderer_ = &engine_.add_service(std::make_unique<Renderer>(engine_));
  WindowOptions options;
  options.hidden = true;
  options.vsync = false;
  options.resizable = false;
  if (std::string err = window_->open("huntscope test", width, height, options); !err.empty()) return err;
  return renderer_->attach(*window_);
}

Pixels RenderHarness::run(int frames, double dt) {
  Pixels out;
  for (int i = 0; i < frames; ++i) {
    engine_.run_frame(dt);
    out = draw();
  }
  return out;
}

Pixels RenderHarness::draw() {
  Pixels out;
  if (!renderer_) return out;
  renderer_->draw_frame();
  glm::ivec2 size;
  // When the read fails, width and height stay 0, so at() answers zero for every point.
  if (renderer_->read_pixels(out.rgba, size).empty()) {
    out.width = size.x;
    out.height = size.y;
  }
  return out;
}

}  // namespace hs
