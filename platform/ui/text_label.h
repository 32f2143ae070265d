// TextLabel: a line or block of text inside its widget's rectangle.
//
// The string is UTF-8. With rich_text on, <size=N> (canvas units) and
// <color=#RRGGBB> or <color=#RRGGBBAA> change the glyphs up to the matching
// </size> or </color>, nested; a tag that does not parse is drawn as it is
// written. Lines break at '\n' and, with wrap on, at spaces (or inside a
// word too long for a line) so that they fit the rectangle's width. Text that
// does not fit the height runs past it: nothing is cut silently.
//
// Authored fields: text, font (a font file under the content folder),
// font_size (canvas units per em), color, align ("left", "center",
// "right"), valign ("top", "middle", "bottom"), wrap, line_spacing,
// rich_text, raycast_target (whether it catches the pointer; off by default
// so labels never block the buttons they sit on).
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/object.h"
#include "platform/ui/ui_fields.h"

namespace hs {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

template <>
struct FieldCodec<TextAlign> {
  static std::string read(const FieldValue& j, TextAlign& out, FieldReader&);
  static void remap(TextAlign&, const RefRemap&) {}
};
template <>
struct FieldCodec<TextVAlign> {
  static std::string read(const FieldValue& j, TextVAlign& out, FieldReader&);
  static void remap(TextVAlign&, const RefRemap&) {}
};

class TextLabel : public Component {
 public:
  static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

  static void describe(ClassBuilder<TextLabel>& c);

  const std::string& text() const { return text_; }
  void set_text(std::string t) { text_ = std::move(t); }
  const std::string& font() const { return font_; }
  void set_font(std::string f) { font_ = std::move(f); }
  float font_size() const { return font_size_; }
  void set_font_size(float s) { font_size_ = s; }
  glm::vec4 color() const { return color_.rgba; }
  void set_color(glm::vec4 c) { color_.rgba = c; }
  TextAlign align() const { return align_; }
  void set_align(TextAlign a) { align_ = a; }
  TextVAlign valign() const { return valign_; }
  void set_valign(TextVAlign a) { valign_ = a; }
  bool wrap() const { return wrap_; }
  void set_wrap(bool w) { wrap_ = w; }
  float line_spacing() const { return line_spacing_; }
  void set_line_spacing(float s) { line_spacing_ = s; }
  bool rich_text() const { return rich_text_; }
  void set_rich_text(bool r) { rich_text_ = r; }
  bool raycast_target() const { return raycast_target_; }
  void set_raycast_target(bool r) { raycast_target_ = r; }

 private:
  std::string text_;
  std::string font_ = kDefaultFont;
  float font_size_ = 32.0f;
  Color color_;
  TextAlign align_ = TextAlign::Left;
  TextVAlign valign_ = TextVAlign::Top;
  bool wrap_ = true;
  float line_spacing_ = 1.0f;
  bool rich_text_ = true;
  bool raycast_target_ = false;
};

}  // namespace hs
