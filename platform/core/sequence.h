// Timed sequences: routines with waits between their steps, written as
// C++20 coroutines.
//
//   Sequence Panel::fade() {
//     co_await next_frame();
//     co_await game_seconds(8.0);   // stretches with the time scale
//     co_await real_seconds(1.0);   // does not
//   }
//   start_sequence(fade());
//
// A sequence belongs to the component that started it; it ends when that
// component's object is switched off or destroyed, or its scene unloads.
// Nothing of the body runs until it is started.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace hs {

enum class WaitKind { kNone, kFrames, kGameSeconds, kRealSeconds };

struct WaitRequest {
  WaitKind kind = WaitKind::kNone;
  double amount = 0.0;
};

class Sequence {
 public:
  struct promise_type {
    WaitRequest wait;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }

  // Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  explicit Sequence(Handle h) : h_(h) {}
  Handle h_{};
};

struct SequenceWait {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = request; }
  void await_resume() const noexcept {}
};

inline SequenceWait next_frame() { return {{WaitKind::kFrames, 1}}; }
inline SequenceWait frames(int n) { return {{WaitKind::kFrames, static_cast<double>(n)}}; }
inline SequenceWait game_seconds(double s) { return {{WaitKind::kGameSeconds, s}}; }
inline SequenceWait real_seconds(double s) { return {{WaitKind::kRealSeconds, s}}; }

}  // namespace hs
