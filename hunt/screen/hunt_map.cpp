/*
 * Each frame, while the map is shown and a player exists, pairs the tagged animals with the marks
 * by index and has place() turn each world offset into a position on a map that rotates with the
 * view.
 */
#include "hunt/screen/hunt_map.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/ui/widget_rect.h"

namespace hs {

glm::vec2 HuntMap::place(glm::vec3 offset, glm::vec3 forward) const {
  glm::vec2 ahead(forward.x, forward.z);
  // Looking straight up or down leaves no heading: keep north up.
  ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec2(0, 1);
  const glm::vec2 right(ahead.y, -ahead.x);  // +X right of +Z ahead
  const glm::vec2 flat(offset.x, offset.z);
  glm::vec2 p(glm::dot(flat, right), -glm::dot(flat, ahead));
  // At the defaults, 75 metres straight ahead becomes (0, -60), 60 units up; a range of zero or
  // less collapses the marks to the centre without dividing by zero.
  p *= range > 0.0f ? radius / range : 0.0f;
  const float len = glm::length(p);
  if (len > radius) p *= radius / len;
  return p;
}

void HuntMap::Toggle() {
  if (Object* m = map.get()) m->set_shown(!m->shown_self());
}

void HuntMap::on_frame() {
  // Read before the hidden-map return below, or M could hide the map but not bring it back.
  if (const InputState* in = engine().service<InputState>(); in && in->key_pressed("M")) Toggle();
  const Object* m = map.get();
  if (!m || !m->shown()) return;
  const Object* player = engine().find_with_tag("Player");
  const Object* view = engine().find_with_tag("MainCamera");
  if (!player) return;
  const glm::vec3 at = player->transform().position();
  const glm::vec3 forward = (view ? view : player)->transform().forward();
  const std::vector<Object*> animals = engine().find_all_with_tag("Heart");
  for (size_t i = 0; i < marks.size(); ++i) {
    Object* mark = marks[i].get();
    if (!mark) continue;
    const bool used = i < animals.size();
    mark->set_shown(used);
    if (!used) continue;
    if (auto* r = mark->get<WidgetRect>()) r->set_position(place(animals[i]->transform().position() - at, forward));
  }
}

}  // namespace hs
