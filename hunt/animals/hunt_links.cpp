#include "hunt/animals/hunt_links.h"

#include <string_view>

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

bool hunt_outcome_decided() {
  const GamePlay_UI_Handler_B* screen = statics::GamePlay_UI_Handler_B::instance.get();
  return screen && screen->outcome_decided();
}

void hunt_screen_level_failed(const std::string& reason) {
  if (GamePlay_UI_Handler_B* screen = statics::GamePlay_UI_Handler_B::instance.get()) {
    if (!reason.empty()) screen->fail_because(reason);
    screen->Level_Failed();
  }
}

void hunt_screen_slider_off() {
  if (GamePlay_UI_Handler_B* screen = statics::GamePlay_UI_Handler_B::instance.get())
    screen->start_sequence(screen->SliderOff());
}

Object* hunt_blood_overlay(Engine& engine) {
  Object* controller = engine.find_with_tag("GameController");
  const GamePlay_UI_Handler_B* screen = controller ? controller->get<GamePlay_UI_Handler_B>() : nullptr;
  return screen ? screen->BloodImage.get() : nullptr;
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
