// CameraFollowRotate: keeps its object at an offset from a target, turned
// to face it (lookAt) or turned as the target is. The offset is in the
// target's own space (its position, rotation and scale applied) or in
// world space. It follows after the frame's other updates, and does
// nothing while the target is unset.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

enum class OffsetSpace { Local, World };

template <>
struct FieldCodec<OffsetSpace> {
  static std::string read(const FieldValue& j, OffsetSpace& out, FieldReader&);
  static void remap(OffsetSpace&, const RefRemap&) {}
};

class CameraFollowRotate : public Component {
 public:
  Ref<Object> target;
  glm::vec3 offsetPosition{0.0f};
  OffsetSpace offsetPositionSpace = OffsetSpace::Local;
  bool lookAt = true;

  void on_after_frame() override { Refresh(); }
  void Refresh();

  static void describe(ClassBuilder<CameraFollowRotate>& c) {
    c.field("target", &CameraFollowRotate::target);
    c.field("offsetPosition", &CameraFollowRotate::offsetPosition);
    c.field("offsetPositionSpace", &CameraFollowRotate::offsetPositionSpace);
    c.field("lookAt", &CameraFollowRotate::lookAt);
    c.operation("Refresh", &CameraFollowRotate::Refresh);
  }
};

}  // namespace hs
