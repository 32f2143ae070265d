// The render module's class registrations.
#include "platform/render/render_classes.h"

#include "platform/core/class_registry.h"
#include "platform/render/color_filter.h"
#include "platform/render/focus_blur.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/scene_atmosphere.h"
#include "platform/render/view_camera.h"

namespace hs {

void register_render_classes() {
  register_class<MeshVisual>();
  register_class<ViewCamera>();
  register_class<SceneAtmosphere>();
  register_class<ColorFilter>();
  register_class<FocusBlur>();
}

}  // namespace hs
