// WidgetImage: a coloured shape or picture filling its widget's rectangle.
//
// Shapes are drawn by the renderer from the rectangle alone (rect, rounded
// rect, circle, ring, crosshair, scope mask); a picture (a PNG under the
// content folder, or one set from code) is drawn over a plain rect and
// tinted by the colour. A fill method shows only part of the image: the
// fill amount (0..1) of it from the fill origin, across, up or round the
// centre; bars and radial timers are made this way.
//
// Authored fields: color, shape ("rect", "rounded_rect", "circle", "ring",
// "crosshair", "scope_mask"), shape_param (corner radius or line width in
// canvas units; ring thickness as a fraction of the radius), picture,
// fill_method ("none", "horizontal", "vertical", "radial"), fill_amount,
// fill_origin, fill_clockwise, raycast_target (catches the pointer; on by
// default).
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/render/frame_draw_data.h"
#include "platform/ui/ui_fields.h"

namespace hs {

enum class ImageShape { Rect, RoundedRect, Circle, Ring, Crosshair, ScopeMask };
enum class FillMethod { None, Horizontal, Vertical, Radial };

template <>
struct FieldCodec<ImageShape> {
  static std::string read(const FieldValue& j, ImageShape& out, FieldReader&);
  static void remap(ImageShape&, const RefRemap&) {}
};
template <>
struct FieldCodec<FillMethod> {
  static std::string read(const FieldValue& j, FillMethod& out, FieldReader&);
  static void remap(FillMethod&, const RefRemap&) {}
};

class WidgetImage : public Component {
 public:
  static void describe(ClassBuilder<WidgetImage>& c);

  glm::vec4 color() const { return color_.rgba; }
  void set_color(glm::vec4 c) { color_.rgba = c; }
  ImageShape shape() const { return shape_; }
  void set_shape(ImageShape s) { shape_ = s; }
  float shape_param() const { return shape_param_; }
  void set_shape_param(float p) { shape_param_ = p; }

  // The picture file (under the content folder); loaded when first drawn.
  const std::string& picture_file() const { return picture_file_; }
  void set_picture_file(std::string f) { picture_file_ = std::move(f); }
  // A picture made in code; it wins over the file.
  const std::shared_ptr<const ScreenImage>& picture() const { return picture_; }
  void set_picture(std::shared_ptr<const ScreenImage> p) { picture_ = std::move(p); }

  FillMethod fill_method() const { return fill_method_; }
  void set_fill_method(FillMethod m) { fill_method_ = m; }
  // Held within 0..1, as a bar's fill reads.
  float fill_amount() const;
  void set_fill_amount(float f);
  int fill_origin() const { return fill_origin_; }
  void set_fill_origin(int o) { fill_origin_ = o; }
  bool fill_clockwise() const { return fill_clockwise_; }
  void set_fill_clockwise(bool c) { fill_clockwise_ = c; }

  bool raycast_target() const { return raycast_target_; }
  void set_raycast_target(bool r) { raycast_target_ = r; }

  // A multiplier on the colour that a button sets to show its state.
  glm::vec4 tint() const { return tint_; }
  void set_tint(glm::vec4 t) { tint_ = t; }

 private:
  Color color_;
  ImageShape shape_ = ImageShape::Rect;
  float shape_param_ = 0.0f;
  std::string picture_file_;
  std::shared_ptr<const ScreenImage> picture_;
  FillMethod fill_method_ = FillMethod::None;
  float fill_amount_ = 1.0f;
  int fill_origin_ = 0;
  bool fill_clockwise_ = true;
  bool raycast_target_ = true;
  glm::vec4 tint_{1.0f};
};

}  // namespace hs
