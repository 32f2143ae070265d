// CharacterMover: an upright capsule moved by code, with collision.
//
// `move` sweeps the capsule through the world at once: it slides along
// walls, climbs slopes up to slope_limit degrees, steps up ledges up to
// step_offset high and keeps a gap of `skin` to every surface. It does not
// fall by itself; the caller adds gravity to its displacement. The capsule
// stays upright whatever the object's rotation; `height` is its full height
// (never less than two radii) and `center` its centre in the object's local
// space. It is a collider of the world: casts hit it, trigger volumes report
// it, and it stands in the way of dynamic bodies (it does not push them).
// Authored fields: radius, height, center, slope_limit, step_offset, skin.
#pragma once

#include <cstdint>

#include "platform/core/transient.h"
#include "platform/physics/collision_shape.h"

namespace hs {

enum MoveContact : uint32_t {
  kTouchedNothing = 0,
  kTouchedSides = 1u << 0,
  kTouchedCeiling = 1u << 1,
  kTouchedGround = 1u << 2,
};

class CharacterMover : public CollisionShape {
 public:
  static void describe(ClassBuilder<CharacterMover>& c);

  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  float slope_limit() const { return slope_limit_; }
  void set_slope_limit(float degrees) { slope_limit_ = degrees; }
  float step_offset() const { return step_offset_; }
  void set_step_offset(float offset) { step_offset_ = offset; }
  float skin() const { return skin_; }
  void set_skin(float skin) { skin_ = skin; }

  // Moves by a world displacement now; returns the MoveContact bits met. A
  // controller that is not in the world (switched off, no physics service)
  // does not move and returns kTouchedNothing.
  uint32_t move(const glm::vec3& displacement);
  // Whether the last move ended standing on walkable ground.
  bool is_grounded() const { return last_move_->grounded; }
  uint32_t collision_flags() const { return last_move_->flags; }
  // The last move's actual displacement over that frame's game time.
  const glm::vec3& velocity() const { return last_move_->velocity; }

  ShapeKind shape_kind() const override { return ShapeKind::kCharacter; }
  Aabb local_box() const override;

  void on_switched_off() override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float slope_limit_ = 45.0f;
  float step_offset_ = 0.3f;
  float skin_ = 0.08f;

  // What the last move met; a copy has not moved yet.
  struct LastMove {
    bool grounded = false;
    uint32_t flags = kTouchedNothing;
    glm::vec3 velocity{0.0f};
  };
  Transient<LastMove> last_move_;
};

}  // namespace hs
