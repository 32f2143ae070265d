/*
 * Puts the authored settings onto the FocusBlur of the component's own object. Range and radius
 * are pushed only when the component is switched on, so later changes to them wait for the next
 * switch-on, while the focus distance is refreshed each frame.
 */
#include "kits/image_effects/camera_focus_blur.h"

#include "platform/core/engine.h"
#include "platform/render/focus_blur.h"

namespace hs {

void CameraFocusBlur::describe(ClassBuilder<CameraFocusBlur>& c) {
  c.field("subject", &CameraFocusBlur::subject_);
  c.field("focus_range", &CameraFocusBlur::focus_range_);
  c.field("max_radius", &CameraFocusBlur::max_radius_);
}

void CameraFocusBlur::set_subject(Object* o) { subject_ = Ref<Object>(o); }

FocusBlur& CameraFocusBlur::blur() {
  if (auto* b = object().get<FocusBlur>()) return *b;
  return object().add<FocusBlur>();
}

void CameraFocusBlur::on_switched_on() {
  FocusBlur& b = blur();
  b.set_focus_range(focus_range_);
  b.set_max_radius(max_radius_);
  b.set_enabled(true);
  // Sets the distance at once, so the blur does not start from an old one.
  on_frame();
}

void CameraFocusBlur::on_switched_off() {
  // Looked up directly, because blur() would add one just to disable it.
  if (auto* b = object().get<FocusBlur>()) b->set_enabled(false);
}

void CameraFocusBlur::on_frame() {
  const Object* subject = subject_ ? subject_.get() : object().parent();
  auto* b = object().get<FocusBlur>();
  if (!subject || !b) return;
  // Never closer than the near plane: a subject at the lens keeps the far view soft, not all of it.
  b->set_focus_distance(std::max(0.3f, glm::length(subject->transform().position() - transform().position())));
}

}  // namespace hs
