// MotionTrail: laying down, forgetting and drawing the trail's points.
#include "platform/render/effects/motion_trail.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/frame_draw_data.h"

namespace hs {

// Keeps a list of timed world positions and rebuilds one strip from it each frame. on_create
// brings the authored fields into range; after that each frame drops expired points, may lay one
// new point and then draws, so what is drawn already reflects this frame's changes. The list stays
// in order of birth, which is why both expiry and the point cap can cut from the front.
void MotionTrail::describe(ClassBuilder<MotionTrail>& c) {
  c.field("time", &MotionTrail::time_);
  c.field("min_vertex_distance", &MotionTrail::min_vertex_distance_);
  c.field("width_start", &MotionTrail::width_start_);
  c.field("width_end", &MotionTrail::width_end_);
  c.field("color_start", &MotionTrail::color_start_);
  c.field("color_end", &MotionTrail::color_end_);
  c.field("emitting", &MotionTrail::emitting_);
  c.field("blend", &MotionTrail::blend_);
  c.field("max_points", &MotionTrail::max_points_);
  c.operation("clear", &MotionTrail::clear);
  c.operation("set_emitting", &MotionTrail::set_emitting);
}

void MotionTrail::set_widths(float start, float end) {
  width_start_ = std::max(start, 0.0f);
  width_end_ = std::max(end, 0.0f);
}

void MotionTrail::set_colors(const glm::vec4& start, const glm::vec4& end) {
  color_start_ = start;
  color_end_ = end;
}

void MotionTrail::set_max_points(int n) {
  max_points_ = std::clamp(n, 2, kMaxPointsCeiling);
  // The newest points survive: 10 points under a new cap of 4 lose the first 6.
  if (points_.size() > size_t(max_points_)) points_.erase(points_.begin(), points_.end() - max_points_);
}

void MotionTrail::on_create() {
  // Authored values out of range are named once and brought into range.
  auto report = [&](const std::string& what) { engine().log("MotionTrail on '" + object().path() + "': " + what); };
  // The negated test also catches NaN, which fails every comparison and would slip past time_ < 0.
  if (!(time_ >= 0.0f)) {
    report("time must be 0 or more; using 0");
    time_ = 0.0f;
  }
  if (!(min_vertex_distance_ >= 0.0f)) {
    report("min_vertex_distance must be 0 or more; using 0");
    min_vertex_distance_ = 0.0f;
  }
  if (!(width_start_ >= 0.0f) || !(width_end_ >= 0.0f)) {
    report("widths must be 0 or more; using 0 for the negative one");
    set_widths(width_start_ >= 0.0f ? width_start_ : 0.0f, width_end_ >= 0.0f ? width_end_ : 0.0f);
  }
  if (max_points_ < 2 || max_points_ > kMaxPointsCeiling) {
    report("max_points must lie in 2.." + std::to_string(kMaxPointsCeiling) + "; using the nearest");
    set_max_points(max_points_);
  }
  points_.reserve(size_t(std::min(max_points_, 256)));
}

void MotionTrail::on_after_frame() {
  const double now = engine().clock().game_time();
  // Points expire oldest first, so the expired ones are a prefix.
  auto live = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born <= time_; });
  points_.erase(points_.begin(), live);

  if (emitting_ && time_ > 0.0f) {
    const glm::vec3 here = transform().position();
    // Distance is measured from the last point laid, not from last frame, so slow movement adds
    // up: at 0.04 a frame and a spacing of 0.1, the third frame lays a point.
    if (points_.empty() || glm::distance(points_.back().position, here) >= min_vertex_distance_) {
      // The same spot twice is a point that draws nothing.
      if (points_.empty() || points_.back().position != here) {
        // Room is made before the push, so the list never grows past the cap here.
        if (points_.size() >= size_t(max_points_)) points_.erase(points_.begin());
        points_.push_back({here, now});
      }
    }
  }
  draw(now);
}

void MotionTrail::draw(double now) const {
  FrameDrawData* out = engine().service<FrameDrawData>();
  if (!out || time_ <= 0.0f) return;
  const glm::vec3 head = transform().position();
  // The object's current position joins the strip only when it has left the newest point;
  // otherwise the last segment would have no length.
  const bool with_head = emitting_ && !points_.empty() && points_.back().position != head;
  const size_t n = points_.size() + (with_head ? 1 : 0);
  if (n < 2) return;
  TrailStrip strip;
  strip.layer = object().layer();
  strip.blend = blend_.value;
  strip.points.reserve(n);
  strip.widths.reserve(n);
  strip.colors.reserve(n);
  auto add = [&](const glm::vec3& p, double age) {
    // Runs from 0 at the object to 1 at the tail. With time 0.5, a point aged 0.125 gets 0.25, so
    // widths 0.05 to 0 give 0.0375. The early return on time_ keeps the divisor above zero.
    const float f = std::clamp(float(age / time_), 0.0f, 1.0f);
    strip.points.push_back(p);
    strip.widths.push_back(width_start_ + (width_end_ - width_start_) * f);
    strip.colors.push_back(glm::mix(color_start_, color_end_, f));
  };
  for (const Point& p : points_) add(p.position, now - p.born);
  if (with_head) add(head, 0.0);
  out->trails().push_back(std::move(strip));
}

}  // namespace hs
