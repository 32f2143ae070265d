// The screen-widget module's class registrations and services.
//
// register_ui_classes(registry) makes ScreenRoot, WidgetRect, TextLabel,
// WidgetImage, PushButton and ValueSlider known to scene files. The app adds
// the two services: PointerEvents (input to presses and clicks, early in the
// frame) and WidgetPainter (quads for the renderer, at the frame end).
#pragma once

namespace hs {

class ClassRegistry;
class Engine;

void register_ui_classes(ClassRegistry& registry);
// Adds PointerEvents and WidgetPainter to the engine.
void add_ui_services(Engine& engine);

}  // namespace hs
