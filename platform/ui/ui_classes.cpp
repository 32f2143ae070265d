/*
 * Plugs the widget module into an engine: component types go into a class registry, while the
 * per-frame services are created for one particular engine.
 */
#include "platform/ui/ui_classes.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/ui/back_key.h"
#include "platform/ui/confirm_key.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/push_button.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/text_label.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "platform/ui/widget_painter.h"

namespace hs {

void register_ui_classes(ClassRegistry& registry) {
  register_class<ScreenRoot>(registry);
  register_class<WidgetRect>(registry);
  register_class<TextLabel>(registry);
  register_class<WidgetImage>(registry);
  register_class<PushButton>(registry);
  register_class<ValueSlider>(registry);
  register_class<BackKey>(registry);
  register_class<ConfirmKey>(registry);
}

void add_ui_services(Engine& engine) {
  // The engine takes ownership through the unique_ptr. PointerEvents keeps a reference to that
  // engine, so it must not outlive it.
  engine.add_service(std::make_unique<PointerEvents>(engine));
  engine.add_service(std::make_unique<WidgetPainter>(engine));
}

}  // namespace hs
