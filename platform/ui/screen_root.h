// ScreenRoot: the root of a tree of screen widgets (a canvas).
//
// Its object's subtree is laid out over the whole window, whatever the
// object's own transform. The canvas scale turns authored sizes (canvas
// units) into window pixels: a constant factor, or the ratio of the window to
// a reference resolution, matched on the width (match 0), the height
// (match 1) or a blend of the two taken in log space, so that halfway
// between 1920x1080 and 960x1080 reads as a single factor. Canvases draw in
// rising sort order (ties in scene order) and the pointer finds the topmost
// first. A ScreenRoot below another one is a plain container of its parent.
// "fit" scales the whole reference rectangle into the window (the smaller of
// the two ratios), so a layout that fits its reference fits any window
// shape, with the spare room at the sides or the top and bottom.
//
// Authored fields: sort_order, scaling ("constant", "reference" or "fit"),
// scale_factor, reference_size [w, h], match.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace hs {

enum class ScreenScaling { Constant, Reference, Fit };

template <>
struct FieldCodec<ScreenScaling> {
  static std::string read(const FieldValue& j, ScreenScaling& out, FieldReader&);
  static void remap(ScreenScaling&, const RefRemap&) {}
};

class ScreenRoot : public Component {
 public:
  static void describe(ClassBuilder<ScreenRoot>& c);

  int sort_order() const { return sort_order_; }
  void set_sort_order(int order) { sort_order_ = order; }
  ScreenScaling scaling() const { return scaling_; }
  void set_scaling(ScreenScaling s) { scaling_ = s; }
  float scale_factor() const { return scale_factor_; }
  void set_scale_factor(float f) { scale_factor_ = f; }
  glm::vec2 reference_size() const { return reference_size_; }
  void set_reference_size(glm::vec2 size) { reference_size_ = size; }
  float match() const { return match_; }
  void set_match(float m) { match_ = m; }

  // Window pixels per canvas unit on a screen of this size; always > 0.
  float scale_for(glm::vec2 screen_size) const;

 private:
  int sort_order_ = 0;
  ScreenScaling scaling_ = ScreenScaling::Constant;
  float scale_factor_ = 1.0f;
  glm::vec2 reference_size_{1920.0f, 1080.0f};
  float match_ = 0.0f;
};

}  // namespace hs
