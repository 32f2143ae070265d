/*
 * Ties images to authored data: names become shape and fill enum values, describe binds fields to
 * members, and the fill amount is held within 0..1 both when read and when set.
 */
#include "platform/ui/widget_image.h"

#include <algorithm>
#include <cmath>

namespace hs {

// A new shape needs its name here and a case in the painter's screen_shape, which otherwise draws
// it as a rect.
std::string FieldCodec<ImageShape>::read(const FieldValue& j, ImageShape& out, FieldReader&) {
  return read_named_enum<ImageShape>(j, out,
                                     {{"rect", ImageShape::Rect},
                                      {"rounded_rect", ImageShape::RoundedRect},
                                      {"circle", ImageShape::Circle},
                                      {"ring", ImageShape::Ring},
                                      {"crosshair", ImageShape::Crosshair},
                                      {"scope_mask", ImageShape::ScopeMask}});
}

std::string FieldCodec<FillMethod>::read(const FieldValue& j, FillMethod& out, FieldReader&) {
  return read_named_enum<FillMethod>(j, out,
                                     {{"none", FillMethod::None},
                                      {"horizontal", FillMethod::Horizontal},
                                      {"vertical", FillMethod::Vertical},
                                      {"radial", FillMethod::Radial}});
}

// fill_amount is bound to the member, not to set_fill_amount, so authored values arrive unclamped
// and the getter has to hold the range. The tint and a picture set from code are not bound.
void WidgetImage::describe(ClassBuilder<WidgetImage>& c) {
  c.field("color", &WidgetImage::color_);
  c.field("shape", &WidgetImage::shape_);
  c.field("shape_param", &WidgetImage::shape_param_);
  c.field("picture", &WidgetImage::picture_file_);
  c.field("fill_method", &WidgetImage::fill_method_);
  c.field("fill_amount", &WidgetImage::fill_amount_);
  c.field("fill_origin", &WidgetImage::fill_origin_);
  c.field("fill_clockwise", &WidgetImage::fill_clockwise_);
  c.field("raycast_target", &WidgetImage::raycast_target_);
  c.operation("set_fill_amount", &WidgetImage::set_fill_amount);
}

// The authored value may lie outside 0..1 (or be NaN from a bad division in
// game code); the bar never shows more than full or less than empty.
float WidgetImage::fill_amount() const {
  // NaN needs its own test: comparisons with it are false, so std::clamp would hand it back
  // unchanged.
  return std::isnan(fill_amount_) ? 0.0f : std::clamp(fill_amount_, 0.0f, 1.0f);
}

// 1.5 is stored as 1, -0.2 as 0 and NaN as 0.
void WidgetImage::set_fill_amount(float f) { fill_amount_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

}  // namespace hs
