// HuntMap: the small map in a corner of the hunt screen. The player stands
// at its centre and looks up the map (it turns with the view, so "up" is
// where the rifle points); each living animal is a mark at its place, out
// to `range` metres, and one farther off sits on the map's rim in its
// direction. MAP on screen, or the M key, hides and shows it.
//
// The marks are objects of the scene (the map has as many as a hunt can
// need); an animal is found by its heart zone's tag (one per animal), which a dead body no
// longer carries.
#pragma once

#include <vector>

#include "platform/core/class_registry.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

class HuntMap : public Component {
 public:
  Ref<Object> map;                 // the panel that hides and shows
  std::vector<Ref<Object>> marks;  // one per animal, placed from the centre
  float range = 150.0f;            // metres from the centre to the rim
  float radius = 120.0f;           // canvas units from the centre to the rim

  void on_frame() override;
  void Toggle();

  // Where a point `offset` metres from the player (x right, z ahead in the
  // world) stands on the map, in canvas units from its centre (y down), for
  // a view whose forward axis points along `forward`.
  glm::vec2 place(glm::vec3 offset, glm::vec3 forward) const;

  static void describe(ClassBuilder<HuntMap>& c) {
    c.field("map", &HuntMap::map);
    c.field("marks", &HuntMap::marks);
    c.field("range", &HuntMap::range);
    c.field("radius", &HuntMap::radius);
    c.operation("Toggle", &HuntMap::Toggle);
  }
};

}  // namespace hs
