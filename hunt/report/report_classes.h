// Registers the shot report's component class.
#pragma once

namespace hs {

class ClassRegistry;

void register_report_classes(ClassRegistry& registry);

}  // namespace hs
