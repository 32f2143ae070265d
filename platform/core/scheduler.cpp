/*
 * Keeps three lists, of delayed calls, suspended coroutines and pending destructions, and works
 * through them in that order in each run. Targets are held as handles, so an entry whose target is
 * gone is dropped instead of used. Operations and coroutine bodies may call back into the
 * scheduler, so the loops work on copies and settle the lists before running outside code.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

Scheduler::~Scheduler() { clear(); }

double Scheduler::clock_game_time() const { return clock_.game_time(); }

// The due time is fixed here on the chosen clock, and a negative delay counts as 0. The same clock
// must be read again in run_calls, hence the stored real_time flag.
void Scheduler::call_later(Component& c, std::string_view operation, Value arg, double delay, double interval,
                           bool real_time) {
  const double now = real_time ? clock_.real_time() : clock_.game_time();
  calls_.push_back(
      {Ref<Component>(&c), std::string(operation), std::move(arg), now + std::max(0.0, delay), interval, real_time});
}

void Scheduler::cancel(const Component& c, std::string_view operation) {
  std::erase_if(calls_, [&](const Call& k) {
    return k.target.id() == c.handle_id() && (operation.empty() || k.operation == operation);
  });
}

// A one-time call has left the list before it is invoked, so it no longer counts as pending inside
// its own operation.
bool Scheduler::pending(const Component& c, std::string_view operation) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& k) {
    return k.target.id() == c.handle_id() && (operation.empty() || k.operation == operation);
  });
}

void Scheduler::run_calls() {
  // Calls scheduled while running wait for the next frame; ones due run in
  // the order they were asked for.
  const size_t n = calls_.size();
  // Most frames nothing is due: leave the list as it is then.
  const bool any_due = std::any_of(calls_.begin(), calls_.end(), [&](const Call& k) {
    // A dead target also counts as due, so that the rebuild below drops its call.
    return !k.target || (k.real_time ? clock_.real_time() : clock_.game_time()) >= k.due;
  });
  if (!any_due) return;
  std::vector<Call> due;
  std::vector<Call> keep;
  keep.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Call& k = calls_[i];
    if (!k.target) continue;
    const double now = k.real_time ? clock_.real_time() : clock_.game_time();
    if (now >= k.due) {
      due.push_back(k);
      if (k.interval >= 0.0) {
        Call again = k;
        // The next time follows from the planned one, not from now: due at 10 with interval 2 and
        // run at 10.3, it is next due at 12. The small minimum makes the due time advance even for
        // interval 0.
        again.due = k.due + std::max(k.interval, 1e-6);
        keep.push_back(std::move(again));
      }
    } else {
      keep.push_back(std::move(k));
    }
  }
  for (size_t i = n; i < calls_.size(); ++i) keep.push_back(std::move(calls_[i]));
  // The new list must be in place before anything is invoked, so that operations can add or cancel
  // calls in it.
  calls_ = std::move(keep);
  for (Call& k : due) {
    Component* c = k.target.get();
    // An earlier call of this batch may have destroyed the target.
    if (!c) continue;
    // A repeating call cancelled by an earlier due call in this batch still
    // runs once more only if it was not cancelled: check it is still listed.
    if (k.interval >= 0.0 && !pending(*c, k.operation)) continue;
    if (const OperationInfo* op = c->class_info().operation(k.operation)) op->invoke(*c, k.arg);
  }
}

void Scheduler::start(Component& owner, Sequence sequence) {
  if (!sequence.valid()) return;
  // From release on, the scheduler owns the coroutine and has to destroy it by hand.
  Running r{Ref<Component>(&owner), sequence.release()};
  // The body runs at once up to its first wait, as a direct call would.
  if (!resume(r)) return;
  sequences_.push_back(r);
}

// Empties the handles but leaves the entries, as run_sequences may be looping over them; it erases
// them at its end. Until then sequence_count still includes them.
void Scheduler::stop_sequences(const Component& owner) {
  for (auto& r : sequences_)
    if (r.owner.id() == owner.handle_id() && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
}

void Scheduler::arm(Running& r) {
  WaitRequest w = r.handle.promise().wait;
  r.kind = w.kind;
  switch (w.kind) {
    // At least one frame passes, and fractions are cut off: an amount of 2.5 waits 2 frames.
    case WaitKind::kFrames: r.until_frame = clock_.frame_count() + static_cast<uint64_t>(std::max(1.0, w.amount)); break;
    case WaitKind::kGameSeconds: r.until = clock_.game_time() + w.amount; break;
    case WaitKind::kRealSeconds: r.until = clock_.real_time() + w.amount; break;
    case WaitKind::kNone: r.until_frame = clock_.frame_count() + 1; break;
  }
}

bool Scheduler::resume(Running& r) {
  // Clears the old request, so a body that suspends without setting a new one is armed as kNone
  // and resumes on the next frame.
  r.handle.promise().wait = {};
  r.handle.resume();
  if (!r.handle || r.handle.done()) {
    // A finished coroutine stays suspended at its end, so its frame must be freed here.
    if (r.handle) r.handle.destroy();
    r.handle = {};
    return false;
  }
  arm(r);
  return true;
}

void Scheduler::run_sequences() {
  // Sequences started during the loop have already run to their first wait, so they are left for
  // the next frame. The size is tested again because a body may shrink the list.
  const size_t n = sequences_.size();
  for (size_t i = 0; i < n && i < sequences_.size(); ++i) {
    // Works on a copy, since a body that starts another sequence can make the vector reallocate.
    Running r = sequences_[i];
    if (!r.handle) continue;
    Component* owner = r.owner.get();
    // A switched-off object ends the sequence for good, even in mid-wait; showing it again does
    // not resume it.
    if (!owner || !owner->object().shown()) {
      r.handle.destroy();
      sequences_[i].handle = {};
      continue;
    }
    bool ready = false;
    switch (r.kind) {
      case WaitKind::kFrames:
      case WaitKind::kNone: ready = clock_.frame_count() >= r.until_frame; break;
      case WaitKind::kGameSeconds: ready = clock_.game_time() >= r.until; break;
      case WaitKind::kRealSeconds: ready = clock_.real_time() >= r.until; break;
    }
    if (!ready) continue;
    // Mark it taken before resuming: the body may start or stop sequences.
    sequences_[i].handle = {};
    if (resume(r)) sequences_[i] = r;
  }
  std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
}

void Scheduler::destroy_later(Object& o, double delay) {
  destroys_.push_back({Ref<Object>(&o), clock_.game_time() + std::max(0.0, delay)});
}

// The stored handles are plain coroutine handles, so clearing the vector alone would leak their
// frames.
void Scheduler::clear() {
  for (auto& r : sequences_)
    if (r.handle) r.handle.destroy();
  sequences_.clear();
  calls_.clear();
  destroys_.clear();
}

}  // namespace hs
