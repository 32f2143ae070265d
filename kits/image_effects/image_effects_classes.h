// Registers the image-effects kit's component classes.
#pragma once

namespace hs {

class ClassRegistry;

void register_image_effects_classes(ClassRegistry& registry);

}  // namespace hs
