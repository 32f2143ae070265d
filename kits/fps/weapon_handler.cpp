/*
 * Holds a list of weapon objects and an index into it, and passes commands to the weapon at that
 * index. The list stores objects, not Weapon pointers; weapon_on finds the interface again at each
 * use. on_start fills the list if it is empty, gives the weapons their camera and makes the first
 * switch. The index starts at -1 and changes in switch_to alone, so until a switch succeeds the
 * commands do nothing.
 */
#include "kits/fps/weapon_handler.h"

#include "kits/fps/weapon.h"
#include "platform/core/object.h"
#include "platform/render/view_camera.h"
#include "platform/ui/value_slider.h"

namespace hs {

void WeaponHandler::describe(ClassBuilder<WeaponHandler>& c) {
  c.field("weapons", &WeaponHandler::weapons_);
  c.field("view_camera", &WeaponHandler::view_camera_);
  c.field("zoom_slider", &WeaponHandler::zoom_slider_);
  c.field("start_with_shown", &WeaponHandler::start_with_shown_);
  c.operation("fire", &WeaponHandler::fire);
  c.operation("zoom_flip", &WeaponHandler::zoom_flip);
  c.operation("zoom_step", &WeaponHandler::zoom_step);
  c.operation("reload", &WeaponHandler::reload);
  c.operation("zoom_toggle", &WeaponHandler::zoom_toggle);
  c.operation("scope_up", &WeaponHandler::scope_up);
  c.operation("scope_down", &WeaponHandler::scope_down);
  c.operation("zoom_slider_moved", &WeaponHandler::zoom_slider_moved);
  c.operation("switch_to", &WeaponHandler::switch_to);
  c.operation("switch_next", &WeaponHandler::switch_next);
}

// Weapon is not a Component, so the cast has to go across from the component to the interface its
// class also implements. The first match wins; a null object gives nullptr.
Weapon* WeaponHandler::weapon_on(Object* o) {
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (auto* w = dynamic_cast<Weapon*>(c.get())) return w;
  return nullptr;
}

Weapon* WeaponHandler::current() const {
  if (current_ < 0 || size_t(current_) >= weapons_.size()) return nullptr;
  return weapon_on(weapons_[size_t(current_)].get());
}

void WeaponHandler::on_start() {
  if (weapons_.empty()) {
    // Direct children and their children: a rifle may sit under a mount.
    std::vector<Object*> stack;
    for (auto& ch : object().children()) stack.push_back(ch.get());
    // Taking from the front and adding at the back searches level by level, to whatever depth, so
    // weapons nearer the root get the lower indices that switch_to uses.
    while (!stack.empty()) {
      Object* o = stack.front();
      stack.erase(stack.begin());
      if (weapon_on(o)) {
        weapons_.push_back(o->ref());
        // Skips the children of a weapon's object, so nothing beneath a weapon is listed
        // separately.
        continue;
      }
      for (auto& ch : o->children()) stack.push_back(ch.get());
    }
  }
  ViewCamera* cam = view_camera_.get();
  // Done before the first switch, so a weapon has its camera by the time it is taken up. Without a
  // camera the field of view falls back to 60.
  for (auto& r : weapons_)
    if (Weapon* w = weapon_on(r.get())) w->set_view(cam, cam ? cam->field_of_view() : 60.0f);
  int first = 0;
  if (start_with_shown_)
    for (size_t i = 0; i < weapons_.size(); ++i)
      if (Object* o = weapons_[i].get(); o && o->shown_self()) {
        first = int(i);
        break;
      }
  // Has no effect when the view camera is missing or disabled; current_ then stays -1 until a
  // later switch.
  switch_to(first);
}

void WeaponHandler::switch_to(int index) {
  ViewCamera* cam = view_camera_.get();
  if (!cam || !cam->enabled()) return;
  // Includes the current weapon, so switching to the one in hand puts it away and takes it up
  // again.
  for (auto& r : weapons_)
    if (Weapon* w = weapon_on(r.get())) w->set_weapon_active(false);
  if (index >= 0 && size_t(index) < weapons_.size() && weapon_on(weapons_[size_t(index)].get())) {
    current_ = index;
    current()->set_weapon_active(true);
  }
  // Slider values are step indices: 4 steps give 0 to 3, and a weapon with no steps gives 0 to 0
  // instead of a negative end.
  if (Weapon* w = current(); w && zoom_slider_)
    zoom_slider_->set_range(0.0f, float(std::max(0, w->zoom_step_count() - 1)));
}

void WeaponHandler::switch_next() {
  const int n = int(weapons_.size());
  for (int step = 1; step <= n; ++step) {
    // Wraps round the list: with 3 weapons and current 2 it tries 0, 1, 2, and with no current
    // weapon it starts at 0. The current one comes last, so if no other is available nothing
    // changes. An empty list skips the loop.
    const int next = ((current_ < 0 ? -1 : current_) + step) % n;
    if (Weapon* w = weapon_on(weapons_[size_t(next)].get()); w && w->available()) {
      if (next != current_) switch_to(next);
      return;
    }
  }
}

void WeaponHandler::fire() {
  if (Weapon* w = current()) w->fire();
}
void WeaponHandler::zoom_flip() {
  if (Weapon* w = current()) w->zoom_flip();
}
void WeaponHandler::zoom_step(int steps) {
  if (Weapon* w = current()) w->zoom_step(steps);
}
void WeaponHandler::reload() {
  if (Weapon* w = current()) w->reload();
}
void WeaponHandler::zoom_toggle() {
  if (Weapon* w = current()) w->zoom_toggle();
}
void WeaponHandler::aim_offset(float x, float y) {
  if (Weapon* w = current()) w->aim_offset(x, y);
}
void WeaponHandler::scope_up() {
  if (Weapon* w = current()) w->scope_up();
}
void WeaponHandler::scope_down() {
  if (Weapon* w = current()) w->scope_down();
}
void WeaponHandler::zoom_slider_moved() {
  if (Weapon* w = current()) w->zoom_slider_moved();
}

}  // namespace hs
