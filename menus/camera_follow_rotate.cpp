/*
 * Places the camera from its target's transform on each refresh, and maps the scene words for the
 * offset space to the enum.
 */
#include "menus/camera_follow_rotate.h"

namespace hs {

std::string FieldCodec<OffsetSpace>::read(const FieldValue& j, OffsetSpace& out, FieldReader&) {
  if (j.is_string() && j.as_string() == "local") out = OffsetSpace::Local;
  else if (j.is_string() && j.as_string() == "world") out = OffsetSpace::World;
  else return "expected \"local\" or \"world\"";
  return {};
}

void CameraFollowRotate::Refresh() {
  const Object* t = target.get();
  if (!t) return;
  const Transform& tt = t->transform();
  Transform& self = transform();
  // The position is set before look_at, which turns from wherever the object stands at that
  // moment.
  self.set_position(offsetPositionSpace == OffsetSpace::Local ? tt.transform_point(offsetPosition)
                                                              : tt.position() + offsetPosition);
  if (lookAt) self.look_at(tt.position());
  else self.set_rotation(tt.rotation());
}

}  // namespace hs
