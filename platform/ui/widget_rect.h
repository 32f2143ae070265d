// WidgetRect: where a screen widget sits inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle, (0, 0) its top-left and
// (1, 1) its bottom-right corner (window pixels grow right and down). The
// anchors span a region; `size` grows that region (for anchors at one point
// it is the widget's size) around the pivot, which sits `position` away from
// its place in the anchored region; finally each edge moves by its offset
// (`offset_min` for the top-left corner, `offset_max` for the bottom-right),
// which suits stretched widgets with margins. Sizes, positions and offsets
// are canvas units, turned into pixels by the canvas scale.
//
// An object under a canvas without a WidgetRect fills its parent. With
// clip_children on, whatever lies below the widget shows (and catches the
// pointer) only inside its rectangle: masks and scrolling lists.
//
// Authored fields: anchor_min, anchor_max, pivot, position, size,
// offset_min, offset_max, clip_children.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace hs {

// A rectangle in window pixels, origin top left.
struct ScreenBox {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 centre() const { return (min + max) * 0.5f; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
  // The overlap of two boxes (empty, at the corner, when they miss).
  ScreenBox intersect(const ScreenBox& o) const {
    ScreenBox b{glm::max(min, o.min), glm::min(max, o.max)};
    b.max = glm::max(b.max, b.min);
    return b;
  }
};

class WidgetRect : public Component {
 public:
  static void describe(ClassBuilder<WidgetRect>& c);

  glm::vec2 anchor_min() const { return anchor_min_; }
  glm::vec2 anchor_max() const { return anchor_max_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 position() const { return position_; }
  glm::vec2 size() const { return size_; }
  glm::vec2 offset_min() const { return offset_min_; }
  glm::vec2 offset_max() const { return offset_max_; }
  void set_anchors(glm::vec2 min, glm::vec2 max) {
    anchor_min_ = min;
    anchor_max_ = max;
  }
  void set_pivot(glm::vec2 p) { pivot_ = p; }
  void set_position(glm::vec2 p) { position_ = p; }
  void set_size(glm::vec2 s) { size_ = s; }
  void set_offsets(glm::vec2 min, glm::vec2 max) {
    offset_min_ = min;
    offset_max_ = max;
  }
  bool clip_children() const { return clip_children_; }
  void set_clip_children(bool on) { clip_children_ = on; }
  // Anchors and pivot at one point, with this size and position.
  void place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
  // Anchored to the parent's corners, edges inset by these margins.
  void stretch(glm::vec2 inset_min = glm::vec2(0.0f), glm::vec2 inset_max = glm::vec2(0.0f));

  // This widget's rectangle inside parent, at scale pixels per canvas unit.
  // A rectangle turned inside out by its offsets collapses to zero width
  // or height at its pivot instead of catching the pointer backwards.
  ScreenBox place_in(const ScreenBox& parent, float scale) const;

 private:
  glm::vec2 anchor_min_{0.5f};
  glm::vec2 anchor_max_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 position_{0.0f};
  glm::vec2 size_{100.0f};
  glm::vec2 offset_min_{0.0f};
  glm::vec2 offset_max_{0.0f};
  bool clip_children_ = false;
};

}  // namespace hs
