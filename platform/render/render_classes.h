// The render module's component classes, made known to scene files.
#pragma once

namespace hs {

class ClassRegistry;

void register_render_classes(ClassRegistry& registry);

}  // namespace hs
