// CameraFocusBlur: a focus blur that keeps a subject sharp. Switched on, it
// switches on the renderer's FocusBlur on its object (adding one when there
// is none); each frame it sets the focus distance to the subject: the
// authored `subject`, else the object its camera is parented to (a bullet
// the camera rides with). Switched off, it switches the blur off.
//
// Authored fields: subject, focus_range, max_radius.
#pragma once

#include "platform/core/class_registry.h"
#include "platform/core/component.h"

namespace hs {

class FocusBlur;

class CameraFocusBlur : public Component {
 public:
  static void describe(ClassBuilder<CameraFocusBlur>& c);

  void set_subject(Object* o);

  void on_switched_on() override;
  void on_switched_off() override;
  void on_frame() override;

 private:
  FocusBlur& blur();

  Ref<Object> subject_;
  float focus_range_ = 6.0f;
  float max_radius_ = 6.0f;
};

}  // namespace hs
