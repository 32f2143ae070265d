// The render module's component classes, made known to scene files.
#pragma once

namespace hs {

void register_render_classes();

}  // namespace hs
