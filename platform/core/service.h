// Service: an engine-wide system (physics, navigation, audio, ...) that the
// frame loop drives. Services hide their libraries behind their own headers;
// components find them through `Engine::service<T>()`.
#pragma once

namespace hs {

class Scene;

class Service {
 public:
  virtual ~Service() = default;
  // Early in each frame: after the clock has advanced and pending starts
  // have run, before the physics steps and every component's `on_frame`.
  // Input readers (widget pointer events, virtual axes) work here so that
  // the frame's components see their results.
  virtual void on_frame_start() {}
  // Once per physics step, after every component's `on_physics_step`.
  virtual void on_physics_step(double /*step_seconds*/) {}
  // When a background load has built every object of its scene, which is
  // not switched on yet (its components have not been created): a service
  // may start slow work for it here, off the main thread, while the
  // loading bar runs, as long as nothing depends on that work finishing.
  virtual void on_scene_staged(Scene& /*staged*/) {}
  // After every creation of a newly loaded scene has run.
  virtual void on_scene_activated(Scene& /*scene*/) {}
  // Before the objects of an unloading scene are destroyed.
  virtual void on_scene_unloading(Scene& /*scene*/) {}
  // Last in each frame, after destruction and scene changes.
  virtual void on_frame_end() {}
};

}  // namespace hs
