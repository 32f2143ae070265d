/*
 * Turns the frame's widget list into screen quads. A paint first lets sliders and buttons update
 * the widgets they drive, then walks the collected nodes and sends each active image or label to
 * its own paint method. Label layouts are cached per label in texts_ and stamped with the paint
 * count, so those a paint did not use are dropped at its end. Glyph quads hold atlas pixels until
 * the last text is in; they are remembered by index, so quads already in the list must not be
 * moved or removed during the walk.
 */
#include "platform/ui/widget_painter.h"

#include "platform/core/engine.h"
#include "platform/ui/push_button.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_label.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget_image.h"
#include "platform/ui/widget_shapes.h"

namespace hs {

namespace {

ScreenShape screen_shape(ImageShape s) {
  switch (s) {
    case ImageShape::Rect:
      return ScreenShape::Rect;
    case ImageShape::RoundedRect:
      return ScreenShape::RoundedRect;
    case ImageShape::Circle:
      return ScreenShape::Circle;
    case ImageShape::Ring:
      return ScreenShape::Ring;
    case ImageShape::Crosshair:
      return ScreenShape::Crosshair;
    case ImageShape::ScopeMask:
      return ScreenShape::ScopeMask;
  }
  return ScreenShape::Rect;
}

ScreenFill screen_fill(FillMethod m) {
  switch (m) {
    case FillMethod::None:
      return ScreenFill::None;
    case FillMethod::Horizontal:
      return ScreenFill::Horizontal;
    case FillMethod::Vertical:
      return ScreenFill::Vertical;
    case FillMethod::Radial:
      return ScreenFill::Radial;
  }
  return ScreenFill::None;
}

}  // namespace

// The scene window is a local lent to paint_image through scene_window_ and taken back before it
// goes out of scope; a direct call of paint finds the pointer null and reports no window. It stays
// all zero when no opaque scope mask covers the screen.
void WidgetPainter::on_frame_end() {
  FrameDrawData* d = engine_.service<FrameDrawData>();
  if (!d) return;
  glm::vec4 window(0.0f);
  scene_window_ = &window;
  paint(d->screen(), glm::vec2(d->screen_size()));
  scene_window_ = nullptr;
  d->set_scene_window(window);
}

void WidgetPainter::paint(std::vector<ScreenQuad>& out, glm::vec2 screen) {
  atlas_.begin_frame();
  ++paints_;
  screen_ = screen;
  // Sliders move their parts before collect_widgets works out the rectangles; done later, the fill
  // and handle would be drawn one frame behind the value.
  for (ValueSlider* s : engine_.find_all<ValueSlider>()) s->place_parts();
  for (PushButton* b : engine_.find_all<PushButton>())
    if (WidgetImage* img = b->target_image()) img->set_tint(b->state_color());

  std::vector<size_t> glyph_quads;
  for (const WidgetNode& node : collect_widgets(engine_, screen)) {
    for (const auto& c : node.object->components()) {
      if (!c->active()) continue;
      // One component may append no quad, one or many, so the clip below goes on everything from
      // this index on.
      const size_t first = out.size();
      if (auto* img = dynamic_cast<const WidgetImage*>(c.get()))
        paint_image(*img, node, out);
      else if (auto* txt = dynamic_cast<const TextLabel*>(c.get()))
        paint_text(*txt, node, out, glyph_quads);
      if (node.clipped)
        for (size_t i = first; i < out.size(); ++i) {
          out[i].clip = true;
          out[i].clip_min = node.clip.min;
          out[i].clip_max = node.clip.max;
        }
    }
  }
  // A label that was destroyed or hidden was not stamped by this paint. Its key may dangle by now,
  // so it is compared by the stamp and never dereferenced.
  std::erase_if(texts_, [this](const auto& entry) { return entry.second.painted != paints_; });
  // Texture coordinates only now: the atlas may have grown while the
  // frame's texts went in.
  const glm::vec2 size(atlas_.size());
  // With an atlas 512 pixels wide, a glyph edge at pixel 128 becomes 0.25. Dividing per label
  // instead would leave earlier labels scaled to a smaller atlas once it grew.
  for (size_t i : glyph_quads) {
    out[i].uv_min /= size;
    out[i].uv_max /= size;
  }
}

void WidgetPainter::paint_image(const WidgetImage& image, const WidgetNode& node, std::vector<ScreenQuad>& out) {
  ScreenQuad q;
  q.min = node.box.min;
  q.max = node.box.max;
  q.color = image.color() * image.tint();
  q.image = image.picture();
  if (!q.image && !image.picture_file().empty()) q.image = assets_.picture(image.picture_file());
  q.shape = screen_shape(image.shape());
  // Corner radii and line widths are authored in canvas units; ring
  // thickness is a fraction and needs no scale.
  q.shape_param = image.shape() == ImageShape::Ring ? image.shape_param() : image.shape_param() * node.scale;
  q.fill = screen_fill(image.fill_method());
  // Without a fill method a leftover amount such as 0.3 must not count, or the shape would no
  // longer pass as whole below.
  q.fill_amount = image.fill_method() == FillMethod::None ? 1.0f : image.fill_amount();
  q.fill_origin = image.fill_origin();
  q.fill_clockwise = image.fill_clockwise();
  // Plain pictures and fills keep their one quad; the two shapes that are
  // mostly empty or mostly plain go as pieces.
  const bool whole = !q.image && q.fill_amount >= 1.0f;
  if (whole && q.shape == ScreenShape::Crosshair) return append_crosshair(q, out);
  // A clipped mask stays one quad. Its clip is put on only after this method returns, so the node
  // has to be asked here, not the quad.
  if (whole && !node.clipped && q.shape == ScreenShape::ScopeMask) {
    // An opaque mask over the whole screen leaves only its window's square
    // of the 3D to see.
    const glm::vec2 screen = screen_;
    if (q.color.a >= 1.0f && !q.clip && q.min.x <= 0.0f && q.min.y <= 0.0f && q.max.x >= screen.x &&
        q.max.y >= screen.y && scene_window_) {
      // A mask over a 1920 x 1080 screen has centre (960, 540) and r = 540, which gives the window
      // (420, 0) to (1500, 1080).
      const glm::vec2 c = 0.5f * (q.min + q.max);
      const float r = 0.5f * std::min(q.max.x - q.min.x, q.max.y - q.min.y);
      *scene_window_ = glm::vec4(glm::max(c - glm::vec2(r), glm::vec2(0.0f)), glm::min(c + glm::vec2(r), screen));
    }
    // The rim: about 2 % of the window's radius, never under two pixels.
    const float r = 0.5f * std::min(q.max.x - q.min.x, q.max.y - q.min.y);
    // A radius of 540 gives a rim of 10.8 pixels; below a radius of 100 the two-pixel floor takes
    // over.
    return append_scope_mask(q, std::max(2.0f, 0.02f * r), out);
  }
  out.push_back(std::move(q));
}

void WidgetPainter::paint_text(const TextLabel& text, const WidgetNode& node, std::vector<ScreenQuad>& out,
                               std::vector<size_t>& glyph_quads) {
  // Returning here, or below for a font that cannot be read, leaves the cached layout unstamped,
  // so it is dropped when this paint ends.
  if (text.text().empty()) return;
  int font_id = 0;
  const FontFace* face = assets_.font(text.font(), &font_id);
  if (!face) return;
  const std::vector<PlacedGlyph>& glyphs = glyphs_of(text, node, *face, font_id);
  const auto image = std::shared_ptr<const ScreenImage>(atlas_.image());
  for (const PlacedGlyph& g : glyphs) {
    ScreenQuad q;
    q.min = g.min;
    q.max = g.max;
    q.color = g.color;
    q.image = image;
    q.uv_min = glm::vec2(g.atlas_min);  // atlas pixels until the frame's texts are all in
    q.uv_max = glm::vec2(g.atlas_max);
    q.shape = ScreenShape::Glyph;
    glyph_quads.push_back(out.size());
    out.push_back(std::move(q));
  }
}

bool WidgetPainter::LaidOutText::same_input(const TextLabel& t, const ScreenBox& b, float s,
                                            uint32_t generation) const {
  // Floats are compared exactly, so the smallest move lays the text out again. The numbers come
  // before the two strings, which cost more to compare.
  return generation == atlas_generation && s == scale && b.min == box.min && b.max == box.max &&
         t.font_size() == font_size && t.color() == color && t.rich_text() == rich_text &&
         t.align() == options.align && t.valign() == options.valign && t.wrap() == options.wrap &&
         t.line_spacing() == options.line_spacing && t.text() == text && t.font() == font;
}

void WidgetPainter::LaidOutText::take_input(const TextLabel& t, const ScreenBox& b, float s, uint32_t generation) {
  text = t.text();
  font = t.font();
  font_size = t.font_size();
  color = t.color();
  rich_text = t.rich_text();
  options = {t.align(), t.valign(), t.wrap(), t.line_spacing()};
  box = b;
  scale = s;
  atlas_generation = generation;
}

const std::vector<PlacedGlyph>& WidgetPainter::glyphs_of(const TextLabel& text, const WidgetNode& node,
                                                         const FontFace& face, int font_id) {
  LaidOutText& laid = texts_[&text];
  // Stamped before the early return, since a reused layout must also survive the clean-up at the
  // end of the paint.
  laid.painted = paints_;
  if (laid.same_input(text, node.box, node.scale, atlas_.generation())) return laid.glyphs;
  // The generation is noted before the layout runs. If the layout itself makes the atlas start
  // afresh, the noted number no longer matches and the label is laid out again in the next paint.
  laid.take_input(text, node.box, node.scale, atlas_.generation());
  const auto chars = parse_rich_text(text.text(), text.font_size(), text.color(), text.rich_text());
  laid.glyphs = lay_out_text(chars, node.box, node.scale, laid.options, face, font_id, atlas_);
  return laid.glyphs;
}

}  // namespace hs
