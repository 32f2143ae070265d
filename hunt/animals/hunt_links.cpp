#include "hunt/animals/hunt_links.h"

#include "hunt/screen/gameplay_ui_handler.h"
#include "platform/core/engine.h"

namespace hs {

namespace {

Component* first_named(const Object& o, std::string_view class_name) {
  if (Component* c = o.get(class_name)) return c;
  for (auto& child : o.children())
    if (Component* c = first_named(*child, class_name)) return c;
  return nullptr;
}

}  // namespace

void ask_hunt_screen(std::string_view operation) {
  if (GamePlay_UI_Handler_B* screen = statics::GamePlay_UI_Handler_B::instance.get()) screen->call(operation);
}

void report_enemy_killed(Engine& engine) {
  // A kill is rare: walking the scene for the handler costs nothing that matters.
  for (auto& root : engine.active_scene().roots())
    if (Component* handler = first_named(*root, "ObjectiveHandler")) {
      handler->call("EnemyKilled");
      return;
    }
}

}  // namespace hs
