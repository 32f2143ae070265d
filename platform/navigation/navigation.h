// Navigation: the navigation mesh of the active scene and the crowd of
// agents walking it.
//
// Built on Recast (voxelising the scene's static triangles into a tiled
// mesh) and Detour (queries, DetourCrowd steering); neither shows in this
// header. When a scene is activated the service asks its geometry source
// (by default the physics module's static colliders and terrain, less the
// colliders of its own agents) for triangles and builds the mesh; a build
// slower than `cache_threshold` seconds is stored in `cache_dir` under a
// hash of its input, and the next build of the same input reads that file
// instead. A damaged or mismatched file is logged and rebuilt, never used.
// A scene loaded in the background is read as soon as it is staged and its
// mesh is built (or its cache file read) on a thread while the loading bar
// runs; the activation uses that result when the switched-on scene's
// triangles hash the same, and builds as above when they do not.
//
// Agents (NavAgent) move once per frame, at frame end, by that frame's
// game time: they freeze at time scale 0 and slow down with it, smoothly
// rather than in physics-step jumps. Components reading an agent in their
// frame hook see where it stood at the end of the previous frame.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/service.h"
#include "platform/navigation/nav_settings.h"
#include "platform/physics/static_geometry.h"

namespace hs {

class ClassRegistry;

class Engine;
class NavCrowd;

struct NavBuildStats {
  bool has_mesh = false;
  bool from_cache = false;     // read from the cache file instead of built
  bool cache_written = false;  // this build stored a cache file
  bool built_early = false;    // taken from a build started while the scene was staged
  double seconds = 0.0;        // building or reading, hashing included
  int tiles = 0;
  int polygons = 0;
  size_t triangles = 0;              // input triangles
  std::filesystem::path cache_file;  // the file for this input (empty without a cache)
  std::string cache_refused;         // why an existing cache file was not used
  std::string error;                 // why the build failed ("" when it did not)
};

struct NavPath {
  std::vector<glm::vec3> corners;  // from the start to the end, both on the mesh; empty when none
  bool complete = false;           // false: the end is only the nearest reachable point
};

struct NavRayHit {
  bool hit = false;        // a mesh edge stopped the ray before its end
  glm::vec3 point{0.0f};   // where it stopped (the end when nothing did)
  glm::vec3 normal{0.0f};  // of the edge hit, horizontal
  float fraction = 1.0f;   // of the way from start to end
};

class Navigation : public Service {
 public:
  static constexpr double kDefaultCacheThreshold = 0.2;
  using GeometrySource = std::function<TriangleSoup(Engine&)>;

  // app_cache_dir: the app's folder for files it can make again (never the
  // one of the saved progress, whose disk a cache must not fill); meshes go
  // to its navcache/. Empty: no cache until set_cache_dir.
  explicit Navigation(Engine& engine, const std::filesystem::path& app_cache_dir = {});
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;
  ~Navigation() override;

  // Settings take effect at the next build.
  const NavSettings& settings() const;
  void set_settings(const NavSettings& settings);
  const std::filesystem::path& cache_dir() const;
  void set_cache_dir(std::filesystem::path dir);  // empty: no cache
  double cache_threshold() const;
  void set_cache_threshold(double seconds);  // 0: cache every build
  // Where scene builds take their triangles; empty: the scene has no mesh.
  void set_geometry_source(GeometrySource source);

  // Builds from the geometry source, or from given triangles. False (the
  // reason in last_build().error and the log) when the input is bad; an
  // input without walkable ground builds successfully into no mesh.
  bool rebuild();
  bool build_from(const TriangleSoup& soup);
  void clear();
  bool has_mesh() const;
  const NavBuildStats& last_build() const;

  // Queries. A point farther than half_extents from the mesh finds nothing.
  std::optional<glm::vec3> nearest_point(const glm::vec3& p,
                                         const glm::vec3& half_extents = glm::vec3(2.0f, 4.0f, 2.0f)) const;
  NavPath find_path(const glm::vec3& from, const glm::vec3& to) const;
  // Uniform over the mesh's area, from the engine's seeded generator.
  std::optional<glm::vec3> random_point();
  // A mesh point near a uniform point of the disc around center.
  std::optional<glm::vec3> random_point_near(const glm::vec3& center, float radius);
  // Along the mesh surface from the mesh point nearest `from` towards `to`.
  NavRayHit raycast(const glm::vec3& from, const glm::vec3& to) const;

  // Moves every agent by game_seconds; the frame end calls it.
  void update(double game_seconds);
  size_t agent_count() const;  // agents standing on the mesh

  void on_scene_staged(Scene& staged) override;
  void on_scene_activated(Scene& scene) override;
  void on_scene_unloading(Scene& scene) override;
  void on_frame_end() override;

 private:
  friend class NavAgent;
  NavCrowd& crowd();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Makes NavAgent known to the scene loader.
void register_navigation_classes(ClassRegistry& registry);

}  // namespace hs
