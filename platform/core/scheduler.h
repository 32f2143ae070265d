// Scheduler: delayed calls by operation name, timed sequences and delayed
// destruction, run once per frame after the frame hooks.
//
// Delayed calls end when their component is destroyed or its scene unloads;
// sequences also end when their component's object is switched off. Game
// time waits stand still while the time scale is 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/sequence.h"
#include "platform/core/value.h"

namespace hs {

class Clock;
class Component;
class Object;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();

  // interval < 0: once.
  void call_later(Component& c, std::string_view operation, Value arg, double delay, double interval, bool real_time);
  void cancel(const Component& c, std::string_view operation);  // empty name: all of c's calls
  bool pending(const Component& c, std::string_view operation) const;

  void start(Component& owner, Sequence sequence);
  void stop_sequences(const Component& owner);
  size_t sequence_count() const { return sequences_.size(); }

  void destroy_later(Object& o, double delay);

  // Runs what is due; destroys are handed to `destroy`.
  template <class F>
  void run(F&& destroy) {
    run_calls();
    run_sequences();
    for (size_t i = 0; i < destroys_.size();) {
      if (!destroys_[i].target) {
        destroys_.erase(destroys_.begin() + static_cast<long>(i));
      } else if (clock_game_time() >= destroys_[i].due) {
        Object* o = destroys_[i].target.get();
        destroys_.erase(destroys_.begin() + static_cast<long>(i));
        destroy(*o);
      } else {
        ++i;
      }
    }
  }
  // Drops everything (scene unload ends all calls and sequences).
  void clear();

 private:
  struct Call {
    Ref<Component> target;
    std::string operation;
    Value arg;
    double due;
    double interval;  // < 0: once
    bool real_time;
  };
  struct Running {
    Ref<Component> owner;
    Sequence::Handle handle;
    WaitKind kind = WaitKind::kNone;
    double until = 0.0;
    uint64_t until_frame = 0;
  };
  struct DelayedDestroy {
    Ref<Object> target;
    double due;
  };

  double clock_game_time() const;
  void run_calls();
  void run_sequences();
  // Resumes one sequence; false when it finished.
  bool resume(Running& r);
  void arm(Running& r);

  const Clock& clock_;
  std::vector<Call> calls_;
  std::vector<Running> sequences_;
  std::vector<DelayedDestroy> destroys_;
};

}  // namespace hs
