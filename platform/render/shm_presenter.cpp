// The presenter's thread owns its X connection and the shared-memory
// picture; the game's thread owns the GL (the frame's target) and two
// staging buffers, one being read back while the thread copies the other.
#include "platform/render/shm_presenter.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <epoxy/gl.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef HS_HAVE_XSHM
#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#endif

namespace hs {

#ifdef HS_HAVE_XSHM

namespace {

// X errors of a request made on purpose to see whether it fails: the
// handler is the process's, so it is only in place around that request,
// on the game's thread, before the presenter's thread exists.
int g_x_error = 0;
int note_x_error(Display*, XErrorEvent* e) {
  g_x_error = e->error_code;
  return 0;
}

// A row of RGBA pixels as BGRA: four at a time where SSE2 is there (every
// x86-64), one at a time for the rest.
void swap_red_blue(const uint8_t* from, uint8_t* to, size_t pixels) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i green_alpha = _mm_set1_epi32(int(0xff00ff00u)), low = _mm_set1_epi32(0xff);
  for (; i + 4 <= pixels; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4));
    const __m128i red = _mm_slli_epi32(_mm_and_si128(p, low), 16);
    const __m128i blue = _mm_and_si128(_mm_srli_epi32(p, 16), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4),
                     _mm_or_si128(_mm_and_si128(p, green_alpha), _mm_or_si128(red, blue)));
  }
#endif
  for (; i < pixels; ++i) {
    to[i * 4 + 0] = from[i * 4 + 2];
    to[i * 4 + 1] = from[i * 4 + 1];
    to[i * 4 + 2] = from[i * 4 + 0];
    to[i * 4 + 3] = from[i * 4 + 3];
  }
}

}  // namespace

struct ShmPresenter::Impl {
  Display* display = nullptr;
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;

  std::mutex mutex;
  std::condition_variable changed;
  std::thread thread;
  struct Staging {
    std::vector<uint8_t> pixels;  // GL's rows, bottom to top
    glm::ivec2 size{0};
    bool queued = false;  // waiting for, or being copied by, the thread
  } staging[2];
  int next = 0;        // the staging buffer the next frame is read into
  GLuint fbo = 0, color = 0, depth_buffer = 0;  // the frame's target, the game's thread's
  glm::ivec2 target_size{0};
  int queue[2] = {};   // staging buffers in the order they were queued
  int queued = 0;
  bool sending = false;  // the thread is sending a picture
  bool stop = false;
  long long shown = 0;

  // The shared picture, made anew when the size changes. Errors of the
  // creation were ruled out when the presenter opened (same server, same
  // visual), so a failure here only drops pictures.
  bool ensure_image(glm::ivec2 size) {
    if (image && image->width == size.x && image->height == size.y) return true;
    release_image();
    image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment, unsigned(size.x),
                            unsigned(size.y));
    if (!image) return false;
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height), IPC_CREAT | 0600);
    if (segment.shmid < 0) {
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    // Marked for removal at once: it goes when both sides have let go,
    // even if the process dies.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
      image->data = nullptr;
      XDestroyImage(image);
      image = nullptr;
      return false;
    }
    attached = XShmAttach(display, &segment) != 0;
    XSync(display, False);
    if (!attached) release_image();
    return attached;
  }

  void release_image() {
    if (!image) return;
    if (attached) {
      XShmDetach(display, &segment);
      XSync(display, False);
    }
    attached = false;
    shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || queued > 0; });
      if (queued == 0) return;  // stopping, nothing left to send
      const int k = queue[0];
      Staging& s = staging[k];
      sending = true;
      lock.unlock();
      const bool ready = ensure_image(s.size);
      if (ready) {
        // GL's rows go bottom to top, X's top to bottom; GL's bytes are
        // red, green, blue, alpha, the server's blue, green, red, unused.
        for (int y = 0; y < s.size.y; ++y)
          swap_red_blue(s.pixels.data() + size_t(s.size.y - 1 - y) * size_t(s.size.x) * 4,
                        reinterpret_cast<uint8_t*>(image->data) + size_t(y) * size_t(image->bytes_per_line),
                        size_t(s.size.x));
      }
      lock.lock();
      // The staging buffer is free again; the picture goes out unlocked.
      s.queued = false;
      queue[0] = queue[1];
      --queued;
      changed.notify_all();
      lock.unlock();
      if (ready) {
        XShmPutImage(display, window, gc, image, 0, 0, 0, 0, unsigned(image->width), unsigned(image->height), False);
        // The picture's memory is the server's to read until it answers.
        XSync(display, False);
      }
      lock.lock();
      sending = false;
      if (ready) ++shown;
      changed.notify_all();
    }
  }
};

std::unique_ptr<ShmPresenter> ShmPresenter::open(const char* display_name, unsigned long window, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(display_name);
  if (!impl->display) {
    error = "cannot connect to the X server";
    return nullptr;
  }
  auto fail = [&](std::string why) {
    error = std::move(why);
    XCloseDisplay(impl->display);
    return nullptr;
  };
  if (!XShmQueryExtension(impl->display)) return fail("the X server has no shared memory");
  XWindowAttributes a{};
  if (!XGetWindowAttributes(impl->display, window, &a)) return fail("no such X window");
  // The back buffer is read as blue, green, red, alpha bytes: the server's
  // pixels must be laid out the same, 32 bits each. (Mesa's GL may pick a
  // DirectColor visual; its pixels are laid out as true colour's are, and
  // its own swap sends them just so.)
  XVisualInfo want{};
  want.visualid = XVisualIDFromVisual(a.visual);
  int found = 0;
  XVisualInfo* info = XGetVisualInfo(impl->display, VisualIDMask, &want, &found);
  const bool bgrx = info && found > 0 && (info->c_class == TrueColor || info->c_class == DirectColor) && info->red_mask == 0xff0000 &&
                    info->green_mask == 0xff00 && info->blue_mask == 0xff && (a.depth == 24 || a.depth == 32);
  if (info) XFree(info);
  if (!bgrx) return fail("the window's pixels are not 8 bits of red, green and blue");
  impl->window = window;
  impl->visual = a.visual;
  impl->depth = a.depth;
  // A first picture, to see that the server can reach our memory (a
  // remote server cannot) before any frame depends on it.
  g_x_error = 0;
  auto* before = XSetErrorHandler(note_x_error);
  const bool made = impl->ensure_image({64, 64});
  XSync(impl->display, False);
  const bool shared = made && g_x_error == 0;
  const bool bgra = shared && impl->image->bits_per_pixel == 32 && impl->image->byte_order == LSBFirst;
  if (!bgra) impl->release_image();
  XSync(impl->display, False);
  XSetErrorHandler(before);
  if (!shared) return fail("the X server cannot share memory with this process");
  if (!bgra) return fail("the X server's pixels are not 32-bit, low byte first");
  impl->gc = XCreateGC(impl->display, window, 0, nullptr);
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->run(); });
  return std::unique_ptr<ShmPresenter>(new ShmPresenter(std::move(impl)));
}

ShmPresenter::~ShmPresenter() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stop = true;
  }
  impl_->changed.notify_all();
  impl_->thread.join();
  if (impl_->fbo) glDeleteFramebuffers(1, &impl_->fbo);
  GLuint buffers[] = {impl_->color, impl_->depth_buffer};
  if (impl_->color) glDeleteRenderbuffers(2, buffers);
  impl_->release_image();
  XFreeGC(impl_->display, impl_->gc);
  XCloseDisplay(impl_->display);
}

unsigned ShmPresenter::target(glm::ivec2 size) {
  Impl& p = *impl_;
  size = glm::max(size, glm::ivec2(1));
  if (p.fbo && p.target_size == size) return p.fbo;
  if (!p.fbo) {
    glGenFramebuffers(1, &p.fbo);
    glGenRenderbuffers(1, &p.color);
    glGenRenderbuffers(1, &p.depth_buffer);
  }
  p.target_size = size;
  // A depth buffer as the window's has: the 3D at full scale is drawn
  // straight into it.
  glBindRenderbuffer(GL_RENDERBUFFER, p.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, p.depth_buffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth_buffer);
  // A new target starts black rather than with whatever memory held.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return p.fbo;
}

void ShmPresenter::present() {
  Impl& p = *impl_;
  if (!p.fbo) return;
  const glm::ivec2 size = p.target_size;
  std::unique_lock lock(p.mutex);
  const int k = p.next;
  Impl::Staging& s = p.staging[k];
  p.changed.wait(lock, [&] { return !s.queued; });
  lock.unlock();
  if (s.size != size) {
    s.size = size;
    s.pixels.assign(size_t(size.x) * size_t(size.y) * 4, 0);
  }
  // Read as the target holds them (red first): the fast copy.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, p.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, s.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  lock.lock();
  s.queued = true;
  p.queue[p.queued++] = k;
  p.next = 1 - k;
  p.changed.notify_all();
}

void ShmPresenter::wait_idle() {
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait(lock, [&] { return impl_->queued == 0 && !impl_->sending; });
}

long long ShmPresenter::shown() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->shown;
}

ShmPresenter::ShmPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

#else  // no X11 shared memory at build time

struct ShmPresenter::Impl {};

std::unique_ptr<ShmPresenter> ShmPresenter::open(const char*, unsigned long, std::string& error) {
  error = "built without X11 shared memory";
  return nullptr;
}
ShmPresenter::~ShmPresenter() = default;
unsigned ShmPresenter::target(glm::ivec2) { return 0; }
void ShmPresenter::present() {}
void ShmPresenter::wait_idle() {}
long long ShmPresenter::shown() const { return 0; }
ShmPresenter::ShmPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

#endif

}  // namespace hs
