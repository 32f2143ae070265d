// Registers the image-effects kit's component classes.
#pragma once

namespace hs {

void register_image_effects_classes();

}  // namespace hs
