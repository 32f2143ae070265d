// WeaponHandler: keeps the player's weapons and one current weapon, and
// forwards the input controllers' commands to it (nothing happens while
// there is none).
//
// When it starts it takes the weapons among its children unless a list is
// authored, hands each one the view camera and its field of view, and
// switches to weapon 0, or with `start_with_shown` to the first weapon whose
// object is shown by then (the scene shows the player's chosen one while it
// is created, before any start). A switch happens only while the view camera is
// enabled (not in bullet time): every weapon is put away, the chosen one is
// taken up, and the zoom slider's range becomes 0 .. its zoom steps - 1.
// Switching to the next weapon passes over those that are not available.
//
// Authored fields: weapons (objects carrying a Weapon), view_camera,
// zoom_slider, start_with_shown (default false). Operations: fire, zoom_flip, zoom_step (int), reload,
// zoom_toggle, scope_up, scope_down, zoom_slider_moved (what the screen's
// scope buttons and zoom slider bind, so they reach whichever weapon is
// current), switch_to (int), switch_next.
#pragma once

#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/view_camera.h"
#include "platform/ui/value_slider.h"

namespace hs {

class ValueSlider;
class ViewCamera;
class Weapon;

class WeaponHandler : public Component {
 public:
  static void describe(ClassBuilder<WeaponHandler>& c);

  void fire();
  void zoom_flip();
  void zoom_step(int steps);
  void reload();
  void zoom_toggle();
  void aim_offset(float x, float y);
  void scope_up();
  void scope_down();
  void zoom_slider_moved();
  void switch_to(int index);
  void switch_next();

  Weapon* current() const;
  int current_index() const { return current_; }
  size_t weapon_count() const { return weapons_.size(); }
  ViewCamera* view_camera() const { return view_camera_.get(); }
  void set_view_camera(ViewCamera* c) { view_camera_ = Ref<ViewCamera>(c); }
  void set_zoom_slider(ValueSlider* s) { zoom_slider_ = Ref<ValueSlider>(s); }
  void set_start_with_shown(bool on) { start_with_shown_ = on; }

  void on_start() override;

 private:
  static Weapon* weapon_on(Object* o);

  std::vector<Ref<Object>> weapons_;
  Ref<ViewCamera> view_camera_;
  Ref<ValueSlider> zoom_slider_;
  int current_ = -1;
  bool start_with_shown_ = false;
};

}  // namespace hs
