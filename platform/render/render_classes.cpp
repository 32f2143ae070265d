// The render module's class registrations.
#include "platform/render/render_classes.h"

#include "platform/core/class_registry.h"
#include "platform/render/color_filter.h"
#include "platform/render/dressed_model.h"
#include "platform/render/focus_blur.h"
#include "platform/render/mesh_visual.h"
#include "platform/render/scene_atmosphere.h"
#include "platform/render/view_camera.h"

namespace hs {

// Registers the six component classes of the render module with the given registry, one call each;
// a new component class needs its own call here and its header among the includes above.
void register_render_classes(ClassRegistry& registry) {
  register_class<MeshVisual>(registry);
  register_class<ViewCamera>(registry);
  register_class<SceneAtmosphere>(registry);
  register_class<ColorFilter>(registry);
  register_class<FocusBlur>(registry);
  register_class<DressedModel>(registry);
}

}  // namespace hs
