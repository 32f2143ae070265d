/*
 * Forwards each probe question to the matching free function of the widget module and returns its
 * answer unchanged, keeping no state of its own.
 */
#include "app/widget_probe.h"

#include "platform/core/engine.h"
#include "platform/ui/widget_query.h"

namespace hs {

// The hs:: is needed: inside the class the bare name finds this member, which would call itself
// without end.
bool ScreenWidgetProbe::is_widget(const Object& o) const { return hs::is_widget(o); }
std::optional<std::string> ScreenWidgetProbe::text(const Object& o) const { return widget_text(o); }
std::optional<glm::vec4> ScreenWidgetProbe::color(const Object& o) const { return widget_color(o); }
std::optional<float> ScreenWidgetProbe::fill(const Object& o) const { return widget_fill(o); }
std::optional<float> ScreenWidgetProbe::value(const Object& o) const { return widget_value(o); }
std::optional<bool> ScreenWidgetProbe::interactable(const Object& o) const { return widget_interactable(o); }

ScreenRect ScreenWidgetProbe::screen_rect(const Object& o) const { return widget_screen_rect(o); }

}  // namespace hs
