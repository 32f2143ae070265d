// Bullet time: the ride of the shot that can finish the level.
//
// At each shot the rifle asks `wanted` (the aim mark on an animal, one kill
// left, the bullet camera not turned off). `begin` hands the view to the
// follow camera and holds the slow claim; the hand-off then runs its waits,
// named below: the follow camera takes the bullet, the bullet leaves as early
// as an ordinary shot's, the trail and the glide come on, the muzzle glow
// goes. After each frame `after_frame` frames the strike and gives the view
// back a few real seconds after it (or after a long flight in any case);
// any press of the player's `skip`s the rest.
#pragma once

#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace hs {

class Gun;
class Object;
class ViewCamera;

class BulletTime {
 public:
  // Game seconds from the trigger to the bullet's release, for every shot;
  // in bullet time the follow camera takes the bullet kParentDelay before.
  static constexpr double kReleaseDelay = 0.01;
  static constexpr double kParentDelay = 0.0001;
  // The trail and the glide come on kTrailDelay after the release, and the
  // muzzle glow goes kGlowDelay after that.
  static constexpr double kTrailDelay = 0.008;
  static constexpr double kGlowDelay = 0.004;
  // Real seconds the view holds after the strike, and at most in all.
  static constexpr double kAfterStrikeSeconds = 4.0;
  static constexpr double kFlightSeconds = 40.0;
  // The slow claim: at the trigger, at the release and with the trail on,
  // each with the length the time manager recovers over.
  static constexpr float kTriggerScale = 0.01f;
  static constexpr float kTriggerLength = 300.0f;
  static constexpr float kReleaseScale = 0.004f;
  static constexpr float kTrailScale = 0.3f;
  static constexpr float kFlightLength = 400.0f;

  // Whether this shot of the rifle may finish the level.
  static bool wanted(const Gun& gun);
  // Whether the live rifle has handed the view to the follow camera.
  static bool running();
  // Hands the view to the follow camera for `bullet`, fired from `view`.
  void begin(Gun& gun, Object& bullet, ViewCamera& view);
  // The hand-off's waits, started by `begin`.
  Sequence hand_off(Gun& gun);
  // After every frame: the strike framed, the ride ended, the view back.
  void after_frame(Gun& gun);
  // The player's skip: the view comes back at once and the bullet flies on
  // at full speed to the same strike.
  void skip(Gun& gun);
  // The view back from the follow camera to the rifle.
  static void give_view_back(Gun& gun);
  // The follow camera's glide, when the scene gives it one: on with the
  // bullet as its target, or off.
  static void glide(Object& camera, Object* target);

 private:
  void hold_on_impact(Gun& gun);

  Ref<Object> bullet_;        // the bullet the hand-off releases
  double start_ = 0.0;        // real time of the trigger
  double strike_seen_ = -1.0; // real time the zone was paid, or -1
};

}  // namespace hs
