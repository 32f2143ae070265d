// Rich-text tags, glyph quads and the shared glyph atlas.
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "platform/ui/font_face.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/widget_query.h"
#include "tests/platform/ui/ui_fixture.h"

namespace hs::test {
namespace {

using ui_text = UiTest;

// Keeps only the code points, so one assertion can compare the decoded text apart from size and
// colour.
std::u32string codes(const std::vector<StyledChar>& chars) {
  std::u32string s;
  for (auto& c : chars) s += c.code;
  return s;
}

// Size and colour are tracked independently: </size> closes while the colour is still open. So "d"
// is back at 20 but still red, and only </color> returns "e" to white.
TEST(ui_rich_text, TagsSetSizeAndColourOfTheCharactersTheyEnclose) {
  // Hex 80 is 128, and the colours are compared exactly, so the expected alpha is written as the
  // same 128/255 division.
  const glm::vec4 white(1.0f), red(1, 0, 0, 1), half_green(0, 1, 0, 128.0f / 255.0f);
  const auto chars = parse_rich_text("a<size=40>b<color=#FF0000>c</size>d</color>e<color=#00ff0080>f", 20.0f, white);
  ASSERT_EQ(codes(chars), U"abcdef");
  const std::vector<float> sizes = {20, 40, 40, 20, 20, 20};
  const std::vector<glm::vec4> colors = {white, white, red, red, white, half_green};
  for (size_t i = 0; i < chars.size(); ++i) {
    EXPECT_EQ(chars[i].size, sizes[i]) << i;
    EXPECT_EQ(chars[i].color, colors[i]) << i;
  }
  // The label's own alpha carries into tag colours.
  EXPECT_FLOAT_EQ(parse_rich_text("<color=#FF0000>x", 10, {1, 1, 1, 0.5f})[0].color.a, 0.5f);
}

// A tag counts only if it is known, complete, carries a usable value and, when closing, has
// something open to close. Any other run stays in the text at the base size. With tags off even a
// valid string is literal: "<size=5>x</size>" gives 8 + 1 + 7 = 16 characters.
TEST(ui_rich_text, TagsThatDoNotParseAreDrawnAsWritten) {
  const std::vector<std::string> kept = {"<size=abc>x", "<size=-3>x", "<size=0>x", "<color=red>x", "<color=#12345>x",
                                         "<b>x",        "</size>x",   "</color>x", "a<size=10",    "<>"};
  for (const std::string& s : kept) {
    const auto chars = parse_rich_text(s, 20.0f, glm::vec4(1.0f));
    // The samples are plain ASCII, so widening each byte gives its code point.
    std::u32string expected(s.begin(), s.end());
    EXPECT_EQ(codes(chars), expected) << s;
    for (auto& c : chars) EXPECT_EQ(c.size, 20.0f) << s;
  }
  // Tags off: everything is text.
  EXPECT_EQ(parse_rich_text("<size=5>x</size>", 20, glm::vec4(1.0f), false).size(), 16u);
}

TEST(ui_rich_text, Utf8DecodesAndBadBytesBecomeReplacementCharacters) {
  // Well-formed sequences of two, three and four bytes come first, then the broken ones. The bars
  // between them show that decoding picks up again at the very next character.
  const auto chars =
      parse_rich_text("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAF|\xFF|\xC3|\xE2\x82|\xC0\xAF", 10, glm::vec4(1));
  // A sequence cut short yields one replacement however many bytes it had, so E2 82 gives one. C0
  // can never start a valid sequence, so C0 and AF are each replaced, giving two.
  EXPECT_EQ(codes(chars), U"\u00E9\u20AC\U0001F3AF|\uFFFD|\uFFFD|\uFFFD|\uFFFD\uFFFD");
}

TEST_F(ui_text, GlyphQuadsLandInsideTheTextRectangle) {
  Object& c = canvas("Canvas");
  struct Case {
    TextAlign align;
    TextVAlign valign;
    std::string text;
  };
  const std::vector<Case> cases = {
      {TextAlign::Left, TextVAlign::Top, "Hunt down 2 Bear that are showing on your map With In 120 Seconds"},
      {TextAlign::Center, TextVAlign::Middle, "PLAY"},
      {TextAlign::Right, TextVAlign::Bottom, "1:15"},
      {TextAlign::Center, TextVAlign::Bottom, "two\nlines"},
  };
  std::vector<TextLabel*> labels;
  for (size_t i = 0; i < cases.size(); ++i) {
    // The labels start at x = 40, 340, 640 and 940 and are 260 wide. The 40-unit gaps let the loop
    // below tell from x alone which label a quad belongs to.
    Object& o = widget("Text" + std::to_string(i), c, {40.0f + 300.0f * i, 100}, {260, 200});
    auto& t = o.add<TextLabel>();
    t.set_text(cases[i].text);
    t.set_font_size(24);
    t.set_align(cases[i].align);
    t.set_valign(cases[i].valign);
    labels.push_back(&t);
  }
  frame();
  const auto glyphs = quads_of(ScreenShape::Glyph);
  // Spaces and line breaks produce no quad, so the expected count takes in only the other
  // characters of all four labels.
  size_t ink = 0;
  for (auto& cs : cases)
    ink += std::count_if(cs.text.begin(), cs.text.end(), [](char ch) { return ch != ' ' && ch != '\n'; });
  ASSERT_EQ(glyphs.size(), ink);
  for (size_t i = 0; i < cases.size(); ++i) {
    const ScreenBox box = widget_screen_rect(labels[i]->object());
    // The bounds start inverted, so the first quad that belongs to the label replaces both.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const ScreenQuad& q : glyphs) {
      // One pixel of slack is far less than the gap between labels, so no neighbour's glyph slips
      // in, while a glyph hanging out by a fraction of a pixel still reaches the checks below.
      if (q.min.x < box.min.x - 1 || q.max.x > box.max.x + 1) continue;  // another label's
      EXPECT_GE(q.min.y, box.min.y) << i;
      EXPECT_LE(q.max.y, box.max.y) << i;
      EXPECT_GE(q.min.x, box.min.x) << i;
      EXPECT_LE(q.max.x, box.max.x) << i;
      lo = glm::min(lo, q.min);
      hi = glm::max(hi, q.max);
    }
    // And they sit where the alignment puts them.
    const glm::vec2 mid = (lo + hi) * 0.5f;
    // The edge limits are a few pixels rather than zero because a letter's ink starts a little
    // away from the pen position.
    if (cases[i].align == TextAlign::Left) {
      EXPECT_LT(lo.x - box.min.x, 4.0f) << i;
    }
    if (cases[i].align == TextAlign::Right) {
      EXPECT_LT(box.max.x - hi.x, 4.0f) << i;
    }
    if (cases[i].align == TextAlign::Center) {
      EXPECT_NEAR(mid.x, box.centre().x, 3.0f) << i;
    }
    if (cases[i].valign == TextVAlign::Middle) {
      // The tolerance is wider than for x: "PLAY" has no descenders, so the middle of its ink is
      // not quite the middle of its line.
      EXPECT_NEAR(mid.y, box.centre().y, 6.0f) << i;
    }
    if (cases[i].valign == TextVAlign::Bottom) {
      // The bottom line keeps room under its baseline for descenders, which these texts lack, so
      // the ink stops short of the box edge.
      EXPECT_LT(box.max.y - hi.y, 12.0f) << i;
    }
  }
  // The long briefing wrapped onto several lines.
  float top = 1e9f, bottom = -1e9f;
  // The first label ends at 40 + 260 = 300 and the next begins at 340, so this picks out the
  // briefing alone.
  for (const ScreenQuad& q : glyphs)
    if (q.max.x <= 300) top = std::min(top, q.min.y), bottom = std::max(bottom, q.max.y);
  // The bound is 60 pixels, which a single line at size 24 cannot fill.
  EXPECT_GT(bottom - top, 24.0f * 2.5f);
}

TEST_F(ui_text, RichTextTagsChangeTheRightGlyphsAndBadTagsShow) {
  Object& c = canvas("Canvas");
  auto& t = widget("Label", c, {0, 0}, {1000, 200}).add<TextLabel>();
  t.set_font_size(20);
  t.set_color({1, 1, 1, 1});
  // Four copies of one letter make the quads directly comparable: the first is the reference, the
  // second differs only in size, the third only in colour, and the fourth shows that both tags
  // have ended.
  t.set_text("H<size=40>H</size><color=#00FF00>H</color>H");
  frame();
  auto glyphs = quads_of(ScreenShape::Glyph);
  ASSERT_EQ(glyphs.size(), 4u);
  const float h0 = glyphs[0].max.y - glyphs[0].min.y;
  // Glyph boxes are whole pixels, and doubling h0 doubles its rounding error too, hence a
  // tolerance of 2 here against 1 for the letter of equal size.
  EXPECT_NEAR(glyphs[1].max.y - glyphs[1].min.y, 2.0f * h0, 2.0f);
  EXPECT_NEAR(glyphs[2].max.y - glyphs[2].min.y, h0, 1.0f);
  EXPECT_EQ(glyphs[2].color, glm::vec4(0, 1, 0, 1));
  for (size_t i : {0u, 1u, 3u}) EXPECT_EQ(glyphs[i].color, glm::vec4(1.0f)) << i;
  // One baseline: the big H stands on the same line as the small ones.
  EXPECT_NEAR(glyphs[1].max.y, glyphs[0].max.y, 1.0f);

  t.set_text("<size=big>H");  // eleven characters, none of them spaces
  frame();
  glyphs = quads_of(ScreenShape::Glyph);
  EXPECT_EQ(glyphs.size(), 11u);
  // Drawn exactly as the same string with tags switched off.
  t.set_rich_text(false);
  frame();
  const auto plain = quads_of(ScreenShape::Glyph);
  ASSERT_EQ(plain.size(), glyphs.size());
  // Exact equality is meant: a rejected tag must take the same path through layout as literal
  // text, not merely look similar.
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].min, glyphs[i].min) << i;
    EXPECT_EQ(plain[i].max, glyphs[i].max) << i;
  }
  // A query reads the text as written, tags and all.
  EXPECT_EQ(widget_text(t.object()), std::optional<std::string>("<size=big>H"));
}

TEST_F(ui_text, TheSharedAtlasGrowsAndEveryGlyphPointsAtItsInk) {
  Object& c = canvas("Canvas");
  auto& t = widget("Label", c, {0, 0}, {1280, 720}).add<TextLabel>();
  std::string all;
  // The sizes are 12, 25, 38, 51, 64, 77 and 90. Each size needs its own bitmaps, so 7 * 26
  // letters plus the two extra characters make 184 glyphs, enough to outgrow the starting atlas.
  for (int size = 12; size <= 90; size += 13)
    all += "<size=" + std::to_string(size) + ">ABCDEFGHIJKLMNOPQRSTUVWXYZ</size>";
  t.set_text(all + " \xC3\xA9\xE2\x82\xAC");
  frame();
  const auto image = painter->atlas().image();
  // The number is copied now, so that the last check compares against its value after the first
  // frame.
  const uint32_t version = image->version;
  EXPECT_GT(image->width * image->height, GlyphAtlas::kStartSize * GlyphAtlas::kStartSize);
  EXPECT_EQ(image->channels, 1);
  const auto glyphs = quads_of(ScreenShape::Glyph);
  EXPECT_EQ(glyphs.size(), 7u * 26u + 2u);
  for (const ScreenQuad& q : glyphs) {
    // The atlas grows while this one label is being drawn, so quads made before the growth must
    // refer to the final image as well as those made after it.
    ASSERT_EQ(q.image.get(), image.get());
    ASSERT_GE(q.uv_min.x, 0.0f);
    ASSERT_LE(q.uv_max.y, 1.0f);
    // The quad's size in pixels matches its region of the atlas, and that
    // region holds ink.
    const glm::ivec2 a = glm::ivec2(glm::round(q.uv_min * glm::vec2(image->width, image->height)));
    // Dividing a pixel edge by the atlas size and multiplying back can land just under the whole
    // number. Truncating would then lose a pixel, so both corners are rounded.
    const glm::ivec2 b = glm::ivec2(glm::round(q.uv_max * glm::vec2(image->width, image->height)));
    // Equal sizes mean one atlas pixel for each screen pixel, with no scaling that would blur the
    // text.
    EXPECT_EQ(glm::vec2(b - a), q.max - q.min);
    int inked = 0;
    // The image has one channel stored row by row, so a pixel's index is y * width + x. Only
    // pixels above 128, about half coverage, count as ink.
    for (int y = a.y; y < b.y; ++y)
      for (int x = a.x; x < b.x; ++x) inked += image->pixels[static_cast<size_t>(y) * image->width + x] > 128;
    EXPECT_GT(inked, 0);
  }
  // The same text again adds nothing to the atlas.
  frame();
  EXPECT_EQ(painter->atlas().image()->version, version);
}

// Layouts are kept from frame to frame; each thing a label is laid out
// from, changed alone, shows on the very next frame.
TEST_F(ui_text, EveryChangeToALabelShowsOnTheNextFrame) {
  Object& c = canvas("Canvas");
  Object& o = widget("Label", c, {100, 100}, {400, 100});
  auto& t = o.add<TextLabel>();
  t.set_text("AB");
  t.set_font_size(20);
  t.set_color({1, 1, 1, 1});
  frame();
  const auto first = quads_of(ScreenShape::Glyph);
  ASSERT_EQ(first.size(), 2u);
  frame();
  // Nothing has changed since the first frame, so this one shows that a kept layout gives the same
  // quads.
  const auto again = quads_of(ScreenShape::Glyph);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].min, first[1].min);
  EXPECT_EQ(again[1].uv_min, first[1].uv_min);

  // One step of the sequence: make alters the label or its surroundings, and shows judges the
  // quads of the frame that follows.
  struct Change {
    const char* what;
    std::function<void()> make;
    std::function<bool(const std::vector<ScreenQuad>&)> shows;
  };
  const float left = first[0].min.x, height = first[0].max.y - first[0].min.y;
  // The changes add up, so their order matters: "size" expects the three letters "text" left
  // behind. Size 40 doubles the first height (limit 1.8), and the canvas scale doubles it again to
  // four times (limit 3.5). "alignment" moves one letter across a box 400 wide, and "anchor" is
  // measured on top of that move.
  const Change changes[] = {
      {"text", [&] { t.set_text("ABC"); }, [](const auto& g) { return g.size() == 3; }},
      {"size", [&] { t.set_font_size(40); },
       [&](const auto& g) { return g.size() == 3 && g[0].max.y - g[0].min.y > 1.8f * height; }},
      {"colour", [&] { t.set_color({1, 0, 0, 1}); },
       [](const auto& g) { return !g.empty() && g[0].color == glm::vec4(1, 0, 0, 1); }},
      {"tags", [&] { t.set_text("<color=#00FF00>A</color>"); },
       [](const auto& g) { return g.size() == 1 && g[0].color == glm::vec4(0, 1, 0, 1); }},
      {"tags off", [&] { t.set_rich_text(false); }, [](const auto& g) { return g.size() > 10; }},
      {"alignment", [&] { t.set_text("A"); t.set_align(TextAlign::Right); },
       [&](const auto& g) { return g.size() == 1 && g[0].min.x > left + 300; }},
      {"anchor", [&] { o.get<WidgetRect>()->set_anchors({0.5f, 0}, {0.5f, 0}); },
       [&](const auto& g) { return g.size() == 1 && g[0].min.x > left + 300 + 600; }},
      {"hidden", [&] { o.set_shown(false); }, [](const auto& g) { return g.empty(); }},
      {"shown", [&] { o.set_shown(true); }, [](const auto& g) { return g.size() == 1; }},
      {"canvas scale", [&] { c.get<ScreenRoot>()->set_scale_factor(2.0f); },
       [&](const auto& g) { return g.size() == 1 && g[0].max.y - g[0].min.y > 3.5f * height; }},
  };
  // Exactly one frame runs after each change, so a layout refreshed a frame late fails under the
  // name of its step.
  for (const Change& ch : changes) {
    ch.make();
    frame();
    EXPECT_TRUE(ch.shows(quads_of(ScreenShape::Glyph))) << ch.what;
  }
}

// Opened in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, so callers must check the size.
std::vector<uint8_t> shipped_font_bytes() {
  std::ifstream in(std::filesystem::path(HS_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ui_font, TheShippedFontCoversTheGamesCharacters) {
  std::string error;
  auto face = FontFace::load(std::filesystem::path(HS_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf", error);
  ASSERT_TRUE(face) << error;
  for (char32_t c : std::u32string(U"AZaz09$%/:,.\u00E9\u20AC"))
    EXPECT_GT(face->glyph_index(c), 0) << static_cast<uint32_t>(c);
  const FontMetrics m = face->metrics(32);
  EXPECT_GT(m.ascent, 20.0f);
  EXPECT_GT(m.descent, 0.0f);
  // A capital sits on the baseline and reaches most of the ascent; pairs
  // such as "AV" close up.
  const int a = face->glyph_index(U'A'), v = face->glyph_index(U'V');
  const GlyphBitmap g = face->rasterize(a, 32);
  ASSERT_GT(g.width, 0);
  EXPECT_EQ(g.coverage.size(), static_cast<size_t>(g.width) * g.height);
  // Offsets run downwards from the baseline, so offset_y is negative for a capital, and adding the
  // height gives its bottom edge: about 0 for a letter that stands on the line.
  EXPECT_NEAR(g.offset_y + g.height, 0, 1);
  EXPECT_GT(-g.offset_y, 0.6f * m.ascent);
  EXPECT_EQ(*std::max_element(g.coverage.begin(), g.coverage.end()), 255);
  EXPECT_GT(face->advance(a, 32), g.width - 2.0f);
  EXPECT_LT(face->kerning(a, v, 32), -0.5f);
}

// A kerned pair closes up on its right-hand letter: in "VAV" the A sits
// advance(V) + kern(V, A) from the V, not a letter later.
TEST(ui_font, KerningMovesTheLetterOfThePairNotTheNextOne) {
  std::string error;
  auto face = FontFace::load(std::filesystem::path(HS_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf", error);
  ASSERT_TRUE(face) << error;
  GlyphAtlas atlas;
  const float px = 40.0f;
  const auto chars = parse_rich_text("VAV", px, glm::vec4(1.0f));
  const ScreenBox box{glm::vec2(0.0f), glm::vec2(1000.0f, 200.0f)};
  TextLayoutOptions opt;
  // The font number 0 given here must match the one in pen below, so that both refer to the same
  // atlas glyph.
  const auto placed = lay_out_text(chars, box, 1.0f, opt, *face, 0, atlas);
  ASSERT_EQ(placed.size(), 3u);
  const int v = face->glyph_index(U'V'), a = face->glyph_index(U'A');
  const float kern = face->kerning(v, a, px);
  // The checks below allow 1 pixel of error, so a smaller kern could be ignored by the layout
  // without failing them.
  ASSERT_LT(kern, -1.5f);  // more than the rounding to whole pixels
  // Pen positions: a glyph's left edge less its bearing.
  auto pen = [&](size_t k, int glyph) { return placed[k].min.x - atlas.glyph(*face, 0, glyph, int(px))->offset.x; };
  const float first = pen(0, v), second = pen(1, a), third = pen(2, v);
  EXPECT_NEAR(second - first, face->advance(v, px) + kern, 1.0f);
  EXPECT_NEAR(third - second, face->advance(a, px) + face->kerning(a, v, px), 1.0f);
}

TEST(ui_font, BadFontFilesAreRefusedAndOddRequestsDrawNothing) {
  const std::vector<uint8_t> font = shipped_font_bytes();
  ASSERT_GT(font.size(), 1000u);
  auto cut = font;
  // The table directory at the front survives the cut, but it now describes data beyond the end.
  cut.resize(cut.size() / 2);
  auto table_past_end = font;  // the first table's length reaches past the file
  // A 12-byte header comes first, then table records of tag, checksum, offset and length, four
  // bytes each. The first length therefore starts at byte 12 + 12 = 24, and it becomes 0x7F7F7F7F.
  for (int i = 0; i < 4; ++i) table_past_end[12 + 12 + i] = 0x7F;
  auto bytes_of = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const std::vector<uint8_t> cases[] = {
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
      {},
      bytes_of("%!PS-AdobeFont-1.0: Type 1 font, which FreeType could read"),
      bytes_of("wOFF\x00\x01\x00\x00 a web font"),
      {0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0},  // 65535 tables in 12 bytes
      cut,
      table_past_end,
  };
  for (const auto& bytes : cases) {
    // A new string for each case, so a message left by the previous one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(FontFace::from_bytes(bytes, error)) << bytes.size();
    EXPECT_EQ(error, "not a TrueType font") << bytes.size();
  }
  std::string error;
  EXPECT_FALSE(FontFace::load("/nonexistent/font.ttf", error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);

  // Glyphs the font lacks and sizes no text asks for give empty bitmaps
  // and no advance, never a crash or an enormous allocation.
  auto face = FontFace::from_bytes(font, error);
  ASSERT_TRUE(face) << error;
  const int a = face->glyph_index(U'A');
  EXPECT_EQ(face->glyph_index(0x10FFFF), 0);
  // One index below the range and one above it: 1 << 20 is 1048576, while a TrueType font holds at
  // most 65535 glyphs.
  for (int glyph : {-1, 1 << 20})
    EXPECT_EQ(face->rasterize(glyph, 32).width, 0) << glyph;
  EXPECT_EQ(face->advance(-1, 32), 0.0f);
  EXPECT_EQ(face->kerning(-1, a, 32), 0.0f);
  // NaN needs its own case because every ordered comparison with it is false, so a test such as px
  // <= 0 alone would let it through.
  for (float px : {0.0f, -5.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()}) {
    const GlyphBitmap g = face->rasterize(a, px);
    EXPECT_EQ(g.width, 0) << px;
    EXPECT_TRUE(g.coverage.empty()) << px;
  }
  EXPECT_GT(face->rasterize(a, 12).width, 0) << "a good size after bad ones still draws";
}

TEST_F(ui_text, AMissingFontIsReportedOnceAndDrawsNothing) {
  Object& c = canvas("Canvas");
  auto& t = widget("Label", c, {0, 0}, {200, 50}).add<TextLabel>();
  t.set_text("x");
  t.set_font("fonts/none.ttf");
  // Empties the log first, so that only events from the three frames below are counted. A report
  // made on each frame would give 3.
  engine.events().drain();
  frame(3);
  EXPECT_TRUE(quads_of(ScreenShape::Glyph).empty());
  size_t logs = 0;
  for (const GameEvent& e : engine.events().drain())
    logs += e.kind == "log" && e.value.find("none.ttf") != std::string::npos;
  EXPECT_EQ(logs, 1u);
}

}  // namespace
}  // namespace hs::test
