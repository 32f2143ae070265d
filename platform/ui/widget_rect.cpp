/*
 * Turns anchors, pivot, size and offsets into a pixel box. place and stretch reset all the
 * geometry fields for the two common set-ups, and place_in combines them with the parent's box and
 * the canvas scale.
 */
#include "platform/ui/widget_rect.h"

#include <algorithm>

namespace hs {

void WidgetRect::describe(ClassBuilder<WidgetRect>& c) {
  c.field("anchor_min", &WidgetRect::anchor_min_);
  c.field("anchor_max", &WidgetRect::anchor_max_);
  c.field("pivot", &WidgetRect::pivot_);
  c.field("position", &WidgetRect::position_);
  c.field("size", &WidgetRect::size_);
  c.field("offset_min", &WidgetRect::offset_min_);
  c.field("offset_max", &WidgetRect::offset_max_);
  c.field("clip_children", &WidgetRect::clip_children_);
}

void WidgetRect::place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  anchor_min_ = anchor_max_ = anchor;
  pivot_ = pivot;
  position_ = position;
  size_ = size;
  offset_min_ = offset_max_ = glm::vec2(0.0f);
}

void WidgetRect::stretch(glm::vec2 inset_min, glm::vec2 inset_max) {
  anchor_min_ = glm::vec2(0.0f);
  anchor_max_ = glm::vec2(1.0f);
  pivot_ = glm::vec2(0.5f);
  position_ = size_ = glm::vec2(0.0f);
  offset_min_ = inset_min;
  // Negated because offset_max is added to the bottom-right corner: a margin of 10 is stored as
  // -10 and pulls the edge inwards.
  offset_max_ = -inset_max;
}

ScreenBox WidgetRect::place_in(const ScreenBox& parent, float scale) const {
  const glm::vec2 psize = parent.size();
  // With a parent 0..800 wide, scale 2, anchors and pivot 0.5, position 10 and size 100, the pivot
  // lands at 420, the span is 200 and the box runs 320..520.
  const glm::vec2 a0 = parent.min + anchor_min_ * psize;
  const glm::vec2 a1 = parent.min + anchor_max_ * psize;
  const glm::vec2 span = a1 - a0 + size_ * scale;
  const glm::vec2 pivot_at = a0 + (a1 - a0) * pivot_ + position_ * scale;
  ScreenBox b;
  b.min = pivot_at - span * pivot_ + offset_min_ * scale;
  b.max = pivot_at + span * (glm::vec2(1.0f) - pivot_) + offset_max_ * scale;
  // Each axis is tested alone, so a box with negative width still keeps its height.
  for (int i = 0; i < 2; ++i)
    if (b.max[i] < b.min[i]) b.min[i] = b.max[i] = pivot_at[i];
  return b;
}

}  // namespace hs
