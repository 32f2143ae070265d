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
  c.field("on_cleared", &StageCue::on_cleared);
}

void StageCue::on_start() { run_bindings(on_start_bindings, object()); }

void StageCue::on_frame() {
  ObjectiveHandler* h = handler.get();
  if (!h || !h->started() || h->is_fading() || h->Progress == cleared_progress_) return;
  Objective* o = h->current_objective();
  if (!o || o->type != ObjectiveTypes::Kill || o->AsociatedObjects.empty()) return;
  bool any_up = false;
  for (const AssociatedObject& record : o->AsociatedObjects) any_up = any_up || !down(record);
  // A stage counts as cleared only once its animals have stood in the scene.
  if (any_up) {
    seen_up_progress_ = h->Progress;
    return;
  }
  if (seen_up_progress_ != h->Progress) return;
  cleared_progress_ = h->Progress;
  run_bindings(on_cleared, object());
}

}  // namespace hs
