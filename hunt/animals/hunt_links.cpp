/*
 * Passes requests to the hunt screen through the link in the engine's `HuntEvents`, asked for anew
 * on each call, so a screen that has gone reads as null and the request is dropped. A kill report
 * instead searches the active scene for a component by class name and calls it by operation name.
 */
#include "hunt/animals/hunt_links.h"

#include <string_view>

#include "hunt/events/hunt_events.h"
#include "platform/core/engine.h"

namespace hs {

namespace {

// Depth first, an object before its children; null when the whole subtree has no match.
Component* first_named(const Object& o, std::string_view class_name) {
  if (Component* c = o.get(class_name)) return c;
  for (auto& child : o.children())
    if (Component* c = first_named(*child, class_name)) return c;
  return nullptr;
}

}  // namespace

bool hunt_outcome_decided(Engine& engine) {
  const HuntScreenLink* screen = HuntEvents::of(engine).screen();
  return screen && screen->outcome_decided();
}

void hunt_screen_level_failed(Engine& engine, const std::string& reason) {
  if (HuntScreenLink* screen = HuntEvents::of(engine).screen()) screen->fail_level(reason);
}

void hunt_screen_slider_off(Engine& engine) {
  if (HuntScreenLink* screen = HuntEvents::of(engine).screen()) screen->hide_zoom_slider();
}

Object* hunt_blood_overlay(Engine& engine) {
  const HuntScreenLink* screen = HuntEvents::of(engine).screen();
  return screen ? screen->blood_overlay() : nullptr;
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
