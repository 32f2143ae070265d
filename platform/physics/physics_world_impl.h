// The library side of PhysicsWorld: Bullet's world and our records of what
// sits in it. Private to this module (it needs Bullet's headers); the
// benchmark reads it to time bare Bullet casts on the same world.
//
// A Body is one Bullet collision object. A rigid body's solid convex
// colliders (boxes, spheres, capsules on its object and children) share one
// compound Body; every other collider (fixed ones, triggers, meshes and
// terrains, character controllers) is a Body of its own that follows its
// object's transform. A Part is one collider's shape inside a Body.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/physics/collision_shape.h"
#include "platform/physics/physics_world.h"

namespace hs {

class Object;
class PhysicsBody;
class Scene;

enum class BodyKind {
  kStatic,     // fixed collider: moves only when its transform is moved
  kKinematic,  // follows a transform or a kinematic rigid body's targets
  kDynamic,    // simulated rigid body
  kCharacter,  // character controller capsule
};

// A collider's Bullet shape and the data it points into.
struct ShapeBuild {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_arrays;
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  std::vector<float> heights;
  glm::vec3 local_offset{0.0f};  // shape origin from the collider's center, local units
  float volume = 0.0f;           // world units, for the centre of mass
};

struct Part {
  CollisionShape* collider = nullptr;
  Object* object = nullptr;  // the collider's object (layer reads)
  ShapeBuild build;
  glm::vec3 scale{1.0f};
  // Inside a compound: pose relative to the rigid body's object.
  glm::vec3 rel_position{0.0f};
  glm::quat rel_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Body {
  BodyKind kind = BodyKind::kStatic;
  bool trigger = false;
  bool compound = false;
  PhysicsBody* rigid_body = nullptr;  // the body it moves with (compound owner or group)
  Object* driver = nullptr;         // whose transform places it
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCompoundShape> compound_shape;
  std::vector<Part> parts;
  glm::vec3 com{0.0f};  // compound: centre of mass in the driver's axes
  glm::vec3 last_position{0.0f};
  glm::quat last_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool in_bullet = false;
  size_t index = 0;  // in Impl::bodies

  btRigidBody* rigid() const { return compound ? static_cast<btRigidBody*>(object.get()) : nullptr; }
  const Part& part_at(int i) const {
    return compound && i >= 0 && static_cast<size_t>(i) < parts.size() ? parts[static_cast<size_t>(i)] : parts[0];
  }
};

inline const Body* body_of(const btCollisionObject* co) { return static_cast<const Body*>(co->getUserPointer()); }

// A touching pair of colliders, keyed by their handles (smaller first).
struct PairKey {
  uint64_t a = 0, b = 0;
  friend bool operator<(const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
  friend bool operator==(const PairKey&, const PairKey&) = default;
};

struct PairState {
  Ref<CollisionShape> a, b;
  // The rigid bodies' objects that hear of the pair besides the colliders'
  // own, fixed when it begins so that its end reaches the same objects.
  Ref<Object> a_body, b_body;
  bool trigger = false;
  bool announced = false;  // its enter calls went out
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // from b towards a
  float impulse = 0.0f;
};

inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::quat to_glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btQuaternion to_bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform to_bt(const glm::vec3& p, const glm::quat& q) { return btTransform(to_bt(q), to_bt(p)); }

// Builds the Bullet shape of a collider at a world scale; an unusable
// shape (a bad mesh or grid) gives no shape and an error text.
ShapeBuild build_shape(const CollisionShape& collider, const glm::vec3& scale, std::string& error);
// An object's world placement, composed down its parent chain in one walk
// (the same values as its Transform's position, rotation and lossy scale).
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};
Pose world_pose(const Object& object);
// Where the collider's shape origin sits in the world, given its object's pose.
void shape_pose(const CollisionShape& collider, const ShapeBuild& build, const Pose& object_pose, glm::vec3& position,
                glm::quat& rotation);
void shape_pose(const CollisionShape& collider, const ShapeBuild& build, glm::vec3& position, glm::quat& rotation);

struct PhysicsWorld::Impl {
  explicit Impl(Engine& engine);
  ~Impl();

  // Membership (physics_bodies.cpp).
  void attach(CollisionShape& c);
  void detach(CollisionShape& c);
  void rebuild(CollisionShape& c);
  void attach(PhysicsBody& rb);
  void detach(PhysicsBody& rb);
  void rebuild(PhysicsBody& rb);
  void adopt_live_components();
  Body* find(const CollisionShape* c) const;
  Body* find(const PhysicsBody* rb) const;
  PhysicsBody* owner_of(const CollisionShape& c) const;

  // Poses (physics_bodies.cpp).
  void sync();
  // Syncs once per frame and per physics step: casts and sweeps see moves
  // made before the frame or step began (navigation moves at frame end).
  void ensure_synced();
  void write_back();
  void place(Body& body, const glm::vec3& position, const glm::quat& rotation, bool teleport);
  void apply_mass(Body& body);

  // Events (contact_events.cpp).
  void dispatch_events();
  void end_pairs(CollisionShape& c);

  Engine& engine;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> pair_filter;

  std::vector<std::unique_ptr<Body>> bodies;
  std::unordered_map<const CollisionShape*, Body*> collider_bodies;
  std::unordered_map<const PhysicsBody*, Body*> rigid_bodies;
  std::unordered_set<uint64_t> reported_errors;  // collider handles whose content error went out

  std::map<PairKey, PairState> touching;
  bool unloading = false;  // a scene unload: pairs end without calls
  uint64_t synced_frame = ~uint64_t(0);
  double synced_physics_time = -1.0;

 private:
  Body& new_body();
  void delete_body(Body& body);
  void add_to_bullet(Body& body);
  void remove_from_bullet(Body& body);
  void wake_touching(const Body& body);
  bool make_part(CollisionShape& c, Part& part);
  void make_single(CollisionShape& c, PhysicsBody* group);
  void build_compound(Body& body);
  void home(CollisionShape& c);
  std::vector<CollisionShape*> colliders_below(PhysicsBody& rb) const;
  void remove_from_body(CollisionShape& c);
};

inline uint64_t handle_key(HandleTable::Id id) { return (uint64_t(id.index) << 32) | id.generation; }

}  // namespace hs
