// Weapon: what the weapon handler and the input controllers ask of a
// weapon. A game's rifle component implements it beside its own base, so
// this kit drives it without knowing the game's classes.
#pragma once

namespace hs {

class ViewCamera;

class Weapon {
 public:
  virtual ~Weapon() = default;

  virtual void fire() = 0;
  // Raises a lowered scope and drops a raised one.
  virtual void zoom_flip() = 0;
  // One zoom step up (steps > 0) or down.
  virtual void zoom_step(int steps) = 0;
  virtual void reload() = 0;
  // Up one step, or back to the unzoomed view from the last one.
  virtual void zoom_toggle() = 0;
  virtual void aim_offset(float x, float y) = 0;
  // The screen's scope buttons and zoom slider: scope up, scope down, and
  // the slider moved (the weapon reads the slider it was given).
  virtual void scope_up() = 0;
  virtual void scope_down() = 0;
  virtual void zoom_slider_moved() = 0;
  // Taken up (true) or put away.
  virtual void set_weapon_active(bool active) = 0;
  virtual int zoom_step_count() const = 0;
  // Whether the player may take it up now (a rifle not yet bought may not).
  virtual bool available() const { return true; }
  // The camera the weapon aims with, and its field of view unzoomed.
  virtual void set_view(ViewCamera* camera, float field_of_view) = 0;
};

}  // namespace hs
