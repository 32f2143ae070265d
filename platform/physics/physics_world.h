// PhysicsWorld: the physics service (built on Bullet, which stays hidden
// behind this header).
//
// It owns the simulated world: fixed colliders, rigid bodies, trigger
// volumes and character controllers join it when their components are
// switched on and leave it when they are switched off or destroyed; a copy
// joins as bodies of its own. Components already switched on when the
// service is made join at once.
//
// Each physics step (driven by the engine's fixed-step loop, with the
// engine's step length) it brings fixed and kinematic bodies to their
// objects' transforms, advances the simulation by exactly that step, writes
// dynamic bodies back to their transforms, and then reports trigger and
// contact begins and ends (see "Events" below).
//
// Casts and controller moves see fixed and kinematic bodies where their
// transforms were when the current frame or physics step began (the first
// cast of each brings them up to date), plus everything that joined or
// left since; `update_from_transforms` brings later moves in at once. A collider
// moved under another parent keeps the body it had until it is switched
// off and on again.
//
// Events: a pair of colliders that begins or ends touching calls
// on_trigger_enter / on_trigger_exit (when either is a trigger) or
// on_contact_enter / on_contact_exit on every component of both objects,
// and of the rigid body's object where a collider sits on its child; once
// per begin and once per end; the trigger's side hears first. Not
// reported: two triggers, a fixed trigger and a fixed collider, and two
// solids neither of which is a dynamic body (controllers meet solids
// through their own sweeps). A collider that leaves the world (its object
// switched off or destroyed) ends its pairs at once: the other side gets
// its exit call right then, the leaving side gets none. During a scene
// unload pairs end without calls. Hooks may switch off, destroy or copy
// objects; a pair whose side left before its begin call went out ends
// without calls.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/service.h"
#include "platform/physics/layers.h"

namespace hs {

class Engine;
class Object;
class CollisionShape;
class PhysicsBody;
class CharacterMover;

// One struck collider. The pointers are valid for the frame of the cast;
// keep Ref<> handles to hold on to them.
struct RayHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  CollisionShape* collider = nullptr;
  Object* object = nullptr;         // the collider's object
  PhysicsBody* rigid_body = nullptr;  // the body it moves with, if any
};

class PhysicsWorld : public Service {
 public:
  // Longest cast; longer ones are cut to it (and "unlimited" means this).
  static constexpr float kMaxCastDistance = 100000.0f;

  explicit PhysicsWorld(Engine& engine);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  Engine& engine() const { return *engine_; }

  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& g);

  // The nearest collider on the ray from origin along direction (any
  // length), up to max_distance, on a layer in mask. Triggers only when
  // asked. A ray that starts inside a box, sphere, capsule or controller
  // does not hit it; mesh and terrain triangles are hit from either side.
  std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                float max_distance = kMaxCastDistance, LayerSet mask = kDefaultMask,
                                bool include_triggers = false) const;
  // Every collider on the ray, one entry per collider, IN THE ORDER THE
  // PHYSICS LIBRARY REPORTS THEM, NOT BY DISTANCE: callers that read the
  // first or last entry rely on that order. Each entry is the collider's
  // nearest point on the ray.
  std::vector<RayHit> raycast_all(const glm::vec3& origin, const glm::vec3& direction,
                                  float max_distance = kMaxCastDistance, LayerSet mask = kDefaultMask,
                                  bool include_triggers = false) const;

  // Brings fixed and kinematic bodies to their objects' transforms now
  // (each step, and the first cast of a frame or step, do this anyway).
  void update_from_transforms();

  // Counters for tests and overlays.
  uint64_t step_count() const { return step_count_; }
  double last_step_seconds() const { return last_step_; }
  size_t body_count() const;

  void on_physics_step(double step_seconds) override;
  void on_scene_unloading(Scene& scene) override;
  void on_scene_activated(Scene& scene) override;
  void on_frame_end() override;

  // The library side, for this module's own sources.
  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  Engine* engine_;
  std::unique_ptr<Impl> impl_;
  uint64_t step_count_ = 0;
  double last_step_ = 0.0;
};

}  // namespace hs
