// Static geometry export: the world-space triangles of the scene's fixed
// colliders, for building the navigation mesh.
//
// Reads the collider components directly (no physics service needed). It
// takes every switched-on, solid (non-trigger) collider of the active scene
// that no dynamic rigid body carries: boxes, spheres and capsules (spheres
// and capsules as faceted approximations), triangle meshes and terrains.
// Character controllers are movers, not geometry, and are left out.
//
// A scene still staged by a background load (built, not yet switched on)
// can be read the same way, counting what will be switched on once it is:
// an enabled collider whose object and parents are all shown.
// Triangles wind counter-clockwise seen from outside: cross(b - a, c - a)
// points out of the surface (up, on terrain and floors).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace hs {

class CollisionShape;
class Engine;
class Scene;

struct TriangleSoup {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// `keep`, when set, chooses among those colliders (the navigation mesh
// leaves out the bodies of its own walkers).
TriangleSoup collect_static_geometry(Engine& engine, const std::function<bool(const CollisionShape&)>& keep = {});
TriangleSoup collect_staged_geometry(const Scene& staged, const std::function<bool(const CollisionShape&)>& keep = {});

}  // namespace hs
