#include "hunt/setup/stage_cue.h"

#include "hunt/setup/objective_handler.h"

namespace hs {
namespace {

bool down(const AssociatedObject& record) {
  const Object* o = record.Prefab ? record.Instanced.get() : record.AObject.get();
  return !o || o->destroy_pending() || !o->shown();
}

}  // namespace

void StageCue::describe(ClassBuilder<StageCue>& c) {
  c.field("handler", &StageCue::handler);
  c.field("on_start", &StageCue::on_start_bindings);
  c.field("on_down", &StageCue::on_down);
  c.field("on_cleared", &StageCue::on_cleared);
}

void StageCue::on_frame() {
  if (!started_) {
    // In the first frame, after every start step: what these bindings
    // type or place is not undone by another component's start.
    started_ = true;
    run_bindings(on_start_bindings, object());
  }
  ObjectiveHandler* h = handler.get();
  if (!h || !h->started() || h->is_fading() || h->Progress == cleared_progress_) return;
  Objective* o = h->current_objective();
  if (!o || o->type != ObjectiveTypes::Kill || o->AsociatedObjects.empty()) return;
  if (watched_progress_ != h->Progress) {
    watched_progress_ = h->Progress;
    stood_.assign(o->AsociatedObjects.size(), false);
    any_stood_ = false;
  }
  bool all_down = true;
  for (size_t i = 0; i < o->AsociatedObjects.size() && i < stood_.size(); ++i) {
    const bool is_down = down(o->AsociatedObjects[i]);
    if (!is_down) stood_[i] = true;
    else if (stood_[i]) {
      // Down after it stood: one kill, told once.
      stood_[i] = false;
      run_bindings(on_down, object());
    }
    all_down = all_down && is_down;
  }
  // A stage counts as cleared only once its animals have stood in the scene
  // (a stage whose objects are still to be placed is not cleared).
  if (!all_down || !any_stood_) {
    any_stood_ = any_stood_ || !all_down;
    return;
  }
  any_stood_ = false;
  cleared_progress_ = h->Progress;
  run_bindings(on_cleared, object());
}

}  // namespace hs
