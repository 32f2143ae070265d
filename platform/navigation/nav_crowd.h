// NavCrowd: the Detour crowd behind every NavAgent of the engine.
//
// Private to the navigation module. It keeps the list of switched-on
// agents, places them on the mesh when one is attached (again after every
// rebuild), steers them with DetourCrowd, decides arrival at the stopping
// distance, brakes them towards it and writes their placement back to
// their objects. It grows its agent pool instead of refusing agents.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/handle.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace hs {

class Engine;
class NavAgent;

class NavCrowd {
 public:
  explicit NavCrowd(Engine& engine);
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;
  ~NavCrowd();

  // Swaps the mesh (nullptr: none). Agents stay listed and are placed
  // afresh, heading again for their destinations.
  void attach_mesh(dtNavMesh* mesh);

  void add(NavAgent& agent);
  void remove(NavAgent& agent);
  bool set_destination(NavAgent& agent, const glm::vec3& p);
  void stop(NavAgent& agent);
  void resume(NavAgent& agent);
  bool warp(NavAgent& agent, const glm::vec3& p);
  glm::vec3 velocity(const NavAgent& agent) const;
  float remaining_distance(const NavAgent& agent) const;
  bool has_path(const NavAgent& agent) const;
  bool path_pending(const NavAgent& agent) const;
  bool path_partial(const NavAgent& agent) const;

  // One step of game time for every agent.
  void update(double seconds);
  size_t placed_count() const;

 private:
  struct Found {
    unsigned int ref;
    glm::vec3 point;
  };
  std::optional<Found> find_nearest(const glm::vec3& p) const;
  bool place(NavAgent& agent, const glm::vec3& p);
  void unplace(NavAgent& agent);
  void make_crowd(int capacity, float max_radius);
  void request(NavAgent& agent);
  void apply_params(NavAgent& agent, float remaining);
  float path_length(int slot) const;
  void write_back(NavAgent& agent, double seconds);

  Engine& engine_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  dtCrowd* crowd_ = nullptr;
  int capacity_ = 64;
  float max_radius_ = 1.0f;
  std::vector<Ref<NavAgent>> listed_;
  std::vector<Ref<NavAgent>> slots_;  // crowd slot -> agent
};

}  // namespace hs
