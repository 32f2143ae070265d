// MotionTrail: a ribbon left behind by a moving object (the bullet in
// bullet time). Each frame (on_after_frame) it drops a point at its object's
// world position once the object has moved `min_vertex_distance` from the
// last one, forgets points older than `time` game seconds, and hands the
// renderer one TrailStrip on its object's layer: oldest point first, the
// object's current position last, width and colour running from the
// *_start values at the object to the *_end values at the tail.
//
// On game time like the particle effects: at time scale 0 the trail holds
// still. `emitting` off stops new points (the old ones age out and the
// ribbon no longer reaches the object). Switching the component on starts
// the trail afresh from where the object then is, so a trail that was off
// never draws a line across the jump. Points are capped at `max_points`
// (the oldest go first).
//
// Fields: time, min_vertex_distance, width_start, width_end, color_start,
// color_end, emitting, blend, max_points. Operation: clear.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/effects/effect_values.h"

namespace hs {

class MotionTrail : public Component {
 public:
  static void describe(ClassBuilder<MotionTrail>& c);

  float time() const { return time_; }
  void set_time(float seconds) { time_ = seconds > 0.0f ? seconds : 0.0f; }
  float min_vertex_distance() const { return min_vertex_distance_; }
  void set_min_vertex_distance(float d) { min_vertex_distance_ = d > 0.0f ? d : 0.0f; }
  void set_widths(float start, float end);
  void set_colors(const glm::vec4& start, const glm::vec4& end);
  void set_blend(EffectBlend b) { blend_.value = b; }
  bool emitting() const { return emitting_; }
  void set_emitting(bool on) { emitting_ = on; }
  int max_points() const { return max_points_; }
  void set_max_points(int n);
  void clear() { points_.clear(); }

  // Points laid down so far (the live point at the object is not one of them).
  size_t point_count() const { return points_.size(); }
  glm::vec3 point(size_t i) const { return points_.at(i).position; }

  void on_create() override;
  void on_switched_on() override { clear(); }
  void on_after_frame() override;

  static constexpr int kMaxPointsCeiling = 10000;

 private:
  struct Point {
    glm::vec3 position{0.0f};
    double born = 0.0;  // game time
  };
  void draw(double now) const;

  float time_ = 0.5f;
  float min_vertex_distance_ = 0.1f;
  float width_start_ = 0.05f;
  float width_end_ = 0.0f;
  glm::vec4 color_start_{1.0f, 1.0f, 1.0f, 0.8f};
  glm::vec4 color_end_{1.0f, 1.0f, 1.0f, 0.0f};
  bool emitting_ = true;
  BlendSetting blend_;
  int max_points_ = 1000;

  std::vector<Point> points_;  // oldest first
};

}  // namespace hs
