// Tweens: scene objects moved, turned or turned to face a point over a
// duration, as an engine service.
//
// Each tween runs on game time (real time when asked), so it stretches with
// the time scale and stands still at 0. The service advances every tween
// once per frame at the frame's start, before physics and the components'
// frame hooks. A tween started from a frame hook takes its first step in
// the next frame (one started from a creation or start hook, in the same
// frame), from where its object stood when it was started.
//
// An object has at most one tween per kind: one moving it and one turning
// it (rotate and look-at both turn, so a new one of either replaces the
// other). A replaced or stopped tween leaves the object where it got to and
// runs no completion. A tween whose object is destroyed ends quietly. When a
// tween ends, its object is put exactly at the end value and then its
// completions run: a function, and/or a named operation of a component
// (skipped if that component is gone). Tweens outlive scene changes with
// their objects, so a function completion should capture handles, not
// pointers into a scene.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "kits/tween/ease.h"
#include "platform/core/handle.h"
#include "platform/core/service.h"
#include "platform/core/value.h"

namespace hs {

class Engine;
class Object;
class Component;

enum class TweenKind { Move, Turn };
// World: the end value is in world space, held even while a parent moves.
// Local: relative to the object's parent.
enum class TweenSpace { World, Local };

struct TweenSettings {
  double seconds = 1.0;  // 0 or less: the end value at the next step
  // Starts brisk and settles softly. A tween started anew every frame then
  // closes a steady share of the gap each frame; an ease-in would stall.
  Ease ease = Ease::OutCubic;
  TweenSpace space = TweenSpace::World;  // look-at always faces a world point
  bool real_time = false;
  std::function<void()> on_done;
  // A named operation run when the tween ends, as a scene binding would.
  Ref<Component> done_component;
  std::string done_operation;
  Value done_argument;
};

using TweenId = uint64_t;  // 0 names no tween

class Tweens : public Service {
 public:
  explicit Tweens(Engine& engine) : engine_(engine) {}

  TweenId move_to(Object& o, const glm::vec3& position, TweenSettings s = {});
  // Turns the shortest way round to the rotation.
  TweenId rotate_to(Object& o, const glm::quat& rotation, TweenSettings s = {});
  // Turns until the object's forward axis points at the world point, with
  // world up kept up where it can be.
  TweenId look_at(Object& o, const glm::vec3& point, TweenSettings s = {});
  // The same towards another object, followed while it moves; if it is
  // destroyed, towards where it was last seen.
  TweenId look_at(Object& o, Object& target, TweenSettings s = {});

  void stop(TweenId id);
  void stop(const Object& o, TweenKind kind);
  void stop_all(const Object& o);
  bool running(TweenId id) const;
  bool running(const Object& o, TweenKind kind) const;
  size_t count() const;

  void on_frame_start() override;

 private:
  enum class Shape { Move, Rotate, LookAt };
  struct Tween {
    TweenId id = 0;
    Ref<Object> object;
    Shape shape = Shape::Move;
    TweenSettings settings;
    double elapsed = 0.0;
    glm::vec3 from_position{0.0f};
    glm::vec3 to_position{0.0f};  // move target, or the look-at point
    glm::quat from_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat to_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<Object> look_target;
    bool live = true;
  };
  static TweenKind kind_of(Shape s) { return s == Shape::Move ? TweenKind::Move : TweenKind::Turn; }
  TweenId start(Object& o, Tween t);
  // Puts the object at the tween's value for share e of the way.
  static void apply(Tween& t, Object& o, float e);
  void finish(Tween& t);

  Engine& engine_;
  std::vector<Tween> tweens_;
  TweenId next_id_ = 1;
};

}  // namespace hs
