/*
 * Hands the camera colour filter and the camera focus blur to the given class registry, one call
 * per type.
 */
#include "kits/image_effects/image_effects_classes.h"

#include "kits/image_effects/camera_color_filter.h"
#include "kits/image_effects/camera_focus_blur.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_image_effects_classes(ClassRegistry& registry) {
  register_class<CameraColorFilter>(registry);
  register_class<CameraFocusBlur>(registry);
}

}  // namespace hs
