/*
 * Adds ShotReport, the report's component class, to the given class registry.
 */
#include "hunt/report/report_classes.h"

#include "hunt/report/shot_report.h"
#include "platform/core/class_registry.h"

namespace hs {

void register_report_classes(ClassRegistry& registry) { register_class<ShotReport>(registry); }

}  // namespace hs
