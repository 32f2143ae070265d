/*
 * Picks a camera and turns its transform towards a target, returning a text when it cannot.
 */
#include "app/view_aimer.h"

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/collision_shape.h"
#include "platform/render/view_camera.h"

namespace hs {

ViewCamera* CameraAimer::view_camera(Engine& engine) {
  ViewCamera* best = nullptr;
  for (ViewCamera* c : engine.find_all<ViewCamera>()) {
    if (!c->active()) continue;
    // The tag wins at once, whatever the depth, but an inactive camera was already skipped.
    if (c->object().tag() == "MainCamera") return c;
    // Strictly less, so the first camera found wins a tie.
    if (!best || c->depth() < best->depth()) best = c;
  }
  return best;
}

std::string CameraAimer::aim_at(Engine& engine, Object& target) {
  ViewCamera* camera = view_camera(engine);
  if (!camera) return "no view camera in the scene";
  glm::vec3 point = target.transform().position();
  if (auto* shape = target.get<CollisionShape>()) point = shape->bounds_center();
  Transform& t = camera->object().transform();
  const glm::vec3 to = point - t.position();
  // Squared length: closer than 0.00001 units there is no direction to normalize.
  if (glm::dot(to, to) < 1e-10f) return "the target sits at the view camera's position";
  // Straight up or down has no heading; keep a level roll with another up.
  const glm::vec3 dir = glm::normalize(to);
  // 0.999 is within about 2.6 degrees of vertical.
  const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  t.look_at(point, up);
  return "";
}

}  // namespace hs
