// StageCue: the scene's wiring around the objective handler. It runs its
// `on_start` bindings when it starts (the scene's first step, such as
// PreObjective), and its `on_cleared` bindings once for each kill
// objective whose animals are all down: every record's copy (or object)
// destroyed or switched off, after at least one of them stood in the scene. That is how a staged hunt moves on (for
// example Progressed, then StartFade) without the handler itself judging
// the kills.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/ui/operation_binding.h"

namespace hs {

class ObjectiveHandler;

class StageCue : public Component {
 public:
  static void describe(ClassBuilder<StageCue>& c);

  void on_frame() override;

  Ref<ObjectiveHandler> handler;
  std::vector<OperationBinding> on_start_bindings;
  std::vector<OperationBinding> on_down;
  std::vector<OperationBinding> on_cleared;

 private:
  bool started_ = false;           // the start bindings have run
  int32_t cleared_progress_ = -1;  // the objective whose clearing was last cued
  int32_t watched_progress_ = -1;  // the objective whose animals stood_ follows
  std::vector<bool> stood_;         // per animal: standing since it was last told down
  bool any_stood_ = false;          // one of the objective's animals stood at all
};

}  // namespace hs
