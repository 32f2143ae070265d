/*
 * Runs all tweens from one list. The public starters record where the object stands and hand over
 * to start(), which retires a live tween of the same kind before adding the new one. Stopping or
 * replacing only clears `live`; entries are erased in on_frame_start, which advances the tweens,
 * writes the transforms, sweeps out dead entries and then runs the completions.
 */
#include "kits/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace hs {

namespace {

// Spherical blend the short way round; t outside 0..1 (an overshooting
// ease) carries on along the same arc.
glm::quat shortest_slerp(const glm::quat& a, glm::quat b, float t) {
  float d = glm::dot(a, b);
  // A quaternion and its negative are the same rotation; a negative dot product means b lies the
  // long way round, so its sign is flipped.
  if (d < 0.0f) {
    b = -b;
    d = -d;
  }
  // Nearly equal rotations (an angle below about 0.032 here) would divide by a sine close to 0, so
  // they are blended linearly and normalised.
  if (d > 0.9995f) return glm::normalize(a * (1.0f - t) + b * t);
  const float angle = std::acos(std::min(d, 1.0f));
  const float s = std::sin(angle);
  return glm::normalize(a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s));
}

glm::vec3 position_in(const Transform& tr, TweenSpace space) {
  return space == TweenSpace::World ? tr.position() : tr.local_position();
}

glm::quat rotation_in(const Transform& tr, TweenSpace space) {
  return space == TweenSpace::World ? tr.rotation() : tr.local_rotation();
}

}  // namespace

TweenId Tweens::start(Object& o, Tween t) {
  const TweenKind kind = kind_of(t.shape);
  // Runs before the new tween is added, which would otherwise match its own object and kind and be
  // retired too.
  for (Tween& other : tweens_)
    if (other.live && other.object.id() == o.handle_id() && kind_of(other.shape) == kind) other.live = false;
  // An infinite length would keep the share at 0 for ever; a length of 0 ends the tween at its
  // next step.
  if (!std::isfinite(t.settings.seconds)) t.settings.seconds = 0.0;
  t.id = next_id_++;
  t.object = Ref<Object>(&o);
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

TweenId Tweens::move_to(Object& o, const glm::vec3& position, TweenSettings s) {
  Tween t;
  t.shape = Shape::Move;
  // Read in the same space as the end value, and before `s` is moved from below.
  t.from_position = position_in(o.transform(), s.space);
  t.to_position = position;
  t.settings = std::move(s);
  return start(o, std::move(t));
}

TweenId Tweens::rotate_to(Object& o, const glm::quat& rotation, TweenSettings s) {
  Tween t;
  t.shape = Shape::Rotate;
  t.from_rotation = rotation_in(o.transform(), s.space);
  t.to_rotation = glm::normalize(rotation);
  t.settings = std::move(s);
  return start(o, std::move(t));
}

TweenId Tweens::look_at(Object& o, const glm::vec3& point, TweenSettings s) {
  Tween t;
  t.shape = Shape::LookAt;
  s.space = TweenSpace::World;
  // The end rotation starts as the current one, so an object already standing on the point has a
  // rotation to keep.
  t.from_rotation = t.to_rotation = o.transform().rotation();
  t.to_position = point;
  t.settings = std::move(s);
  return start(o, std::move(t));
}

TweenId Tweens::look_at(Object& o, Object& target, TweenSettings s) {
  const glm::vec3 seen = target.transform().position();
  Tween t;
  t.shape = Shape::LookAt;
  s.space = TweenSpace::World;
  t.from_rotation = t.to_rotation = o.transform().rotation();
  // Stored now, so there is a point to face even if the target is destroyed before the first step.
  t.to_position = seen;
  t.look_target = Ref<Object>(&target);
  t.settings = std::move(s);
  return start(o, std::move(t));
}

void Tweens::stop(TweenId id) {
  for (Tween& t : tweens_)
    if (t.id == id) t.live = false;
}

void Tweens::stop(const Object& o, TweenKind kind) {
  for (Tween& t : tweens_)
    if (t.object.id() == o.handle_id() && kind_of(t.shape) == kind) t.live = false;
}

void Tweens::stop_all(const Object& o) {
  for (Tween& t : tweens_)
    if (t.object.id() == o.handle_id()) t.live = false;
}

bool Tweens::running(TweenId id) const {
  // The object is tested as well, since a tween whose object is gone stays live until the next
  // frame step notices.
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.live && t.id == id && t.object; });
}

bool Tweens::running(const Object& o, TweenKind kind) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
    return t.live && t.object.id() == o.handle_id() && kind_of(t.shape) == kind;
  });
}

size_t Tweens::count() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.live && t.object; }));
}

void Tweens::apply(Tween& t, Object& o, float e) {
  Transform& tr = o.transform();
  const bool world = t.settings.space == TweenSpace::World;
  switch (t.shape) {
    case Shape::Move: {
      const glm::vec3 p = e >= 1.0f ? t.to_position : glm::mix(t.from_position, t.to_position, e);
      world ? tr.set_position(p) : tr.set_local_position(p);
      break;
    }
    case Shape::Rotate: {
      const glm::quat q = e >= 1.0f ? t.to_rotation : shortest_slerp(t.from_rotation, t.to_rotation, e);
      world ? tr.set_rotation(q) : tr.set_local_rotation(q);
      break;
    }
    case Shape::LookAt: {
      // Refreshing the stored point at each step leaves the last seen position in place once the
      // target is gone.
      if (Object* target = t.look_target.get()) t.to_position = target->transform().position();
      const glm::vec3 dir = t.to_position - tr.position();
      // Standing on the point gives no direction: keep the last one.
      if (glm::length(dir) > 1e-6f) t.to_rotation = look_rotation(dir);
      tr.set_rotation(e >= 1.0f ? t.to_rotation : shortest_slerp(t.from_rotation, t.to_rotation, e));
      break;
    }
  }
}

void Tweens::finish(Tween& t) {
  if (t.settings.on_done) t.settings.on_done();
  if (t.settings.done_operation.empty()) return;
  // Fetched after on_done has run, since that function may destroy the component.
  Component* c = t.settings.done_component.get();
  if (c && !c->call(t.settings.done_operation, t.settings.done_argument))
    engine_.log("tween: " + c->object().path() + ": " + c->class_name() + " has no operation \"" +
                t.settings.done_operation + "\"");
}

void Tweens::on_frame_start() {
  const Clock& clock = engine_.clock();
  // Ended tweens are moved out to a separate list, because a completion that starts a tween grows
  // tweens_ and could invalidate a loop over it.
  std::vector<Tween> ended;
  for (Tween& t : tweens_) {
    if (!t.live) continue;
    Object* o = t.object.get();
    if (!o) {
      t.live = false;  // its object was destroyed: nothing to finish
      continue;
    }
    t.elapsed += t.settings.real_time ? clock.real_delta() : clock.game_delta();
    // A 0.5-second tween at 0.25 elapsed has a share of 0.5, which the default OutCubic turns into
    // 0.875. Lengths of 0 or less skip the division and finish at once.
    const double share = t.settings.seconds > 0.0 ? t.elapsed / t.settings.seconds : 1.0;
    const bool done = share >= 1.0;
    apply(t, *o, done ? 1.0f : ease(t.settings.ease, static_cast<float>(share)));
    if (done) {
      t.live = false;
      ended.push_back(std::move(t));
    }
  }
  // Also drops the moved-from entries, so inside a completion running() and count() no longer see
  // the tweens that have just ended.
  std::erase_if(tweens_, [](const Tween& t) { return !t.live; });
  // Completions run last: they may start new tweens, even on the same object.
  for (Tween& t : ended) finish(t);
}

}  // namespace hs
