// NavAgent: a scene object that walks the navigation mesh.
//
// Switched on, the agent joins the navigation service's crowd at the mesh
// point nearest its object (or as soon as a mesh exists); switched off or
// destroyed it leaves, forgetting its destination. While in the crowd the
// service moves it once per frame on game time and writes its position to
// the object, and turns the object about the vertical towards its velocity
// at `angular_speed` (it stays upright); anything else that moves the
// object should use `warp`.
// The authored fields are read every frame, so changing `speed` or
// `stopping_distance` takes effect at once.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/transient.h"

namespace hs {

class NavCrowd;

class NavAgent : public Component {
 public:
  float speed = 3.5f;              // top speed, metres per second
  float angular_speed = 120.0f;    // degrees per second the facing turns
  float acceleration = 8.0f;       // metres per second squared
  float stopping_distance = 0.0f;  // arrive this far (along the path) from the destination
  float radius = 0.5f;             // for avoiding other agents
  float height = 1.8f;
  bool auto_braking = true;  // slow down so as to stop at the stopping distance

  static void describe(ClassBuilder<NavAgent>& c);

  // Heads for the mesh point nearest p. False when the agent is not on the
  // mesh or no path leads towards p; a partial path (p unreachable) still
  // counts, and the agent goes as near as it can.
  bool set_destination(const glm::vec3& p);
  // The destination on the mesh, or the agent's own position when it has none.
  glm::vec3 destination() const;
  glm::vec3 velocity() const;
  // Stops at once, keeping the destination; resume heads for it again.
  void stop();
  void resume();
  bool is_stopped() const { return walk_->stopped; }
  // Distance left along the path (straight while a path is being planned
  // or the agent is stopped); 0 without a destination or off the mesh.
  float remaining_distance() const;
  // Heading for a destination along a computed path (false once arrived).
  bool has_path() const;
  bool path_pending() const;
  bool path_partial() const;
  // In the crowd, standing on the mesh.
  bool on_mesh() const { return walk_->slot >= 0; }
  // Moves the agent to the mesh point nearest p, dropping its destination.
  // False (and the object left at p) when no mesh is near p.
  bool warp(const glm::vec3& p);

  void on_switched_on() override;
  void on_switched_off() override;
  void on_destroy() override;

 private:
  friend class NavCrowd;
  NavCrowd* crowd() const;

  // Run-time state, owned by the crowd; a copy joins the crowd on its own.
  struct Walk {
    int slot = -1;
    bool listed = false;
    bool has_destination = false;
    bool stopped = false;
    bool arrived = false;
    bool warned = false;
    glm::vec3 destination{0.0f};
  };
  Transient<Walk> walk_;
};

}  // namespace hs
