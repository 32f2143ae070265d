/*
 * Ties a label's settings to the names used in authored data. The two codecs turn alignment names
 * into enum values, and describe lists the members under their field names together with one
 * operation.
 */
#include "platform/ui/text_label.h"

namespace hs {

// Names must match exactly, including case. On a mismatch the result is an error text and out
// keeps its value.
std::string FieldCodec<TextAlign>::read(const FieldValue& j, TextAlign& out, FieldReader&) {
  return read_named_enum<TextAlign>(
      j, out, {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
}

std::string FieldCodec<TextVAlign>::read(const FieldValue& j, TextVAlign& out, FieldReader&) {
  return read_named_enum<TextVAlign>(
      j, out, {{"top", TextVAlign::Top}, {"middle", TextVAlign::Middle}, {"bottom", TextVAlign::Bottom}});
}

void TextLabel::describe(ClassBuilder<TextLabel>& c) {
  c.field("text", &TextLabel::text_);
  c.field("font", &TextLabel::font_);
  c.field("font_size", &TextLabel::font_size_);
  c.field("color", &TextLabel::color_);
  c.field("align", &TextLabel::align_);
  c.field("valign", &TextLabel::valign_);
  c.field("wrap", &TextLabel::wrap_);
  c.field("line_spacing", &TextLabel::line_spacing_);
  c.field("rich_text", &TextLabel::rich_text_);
  c.field("raycast_target", &TextLabel::raycast_target_);
  c.operation("set_text", &TextLabel::set_text);
}

}  // namespace hs
