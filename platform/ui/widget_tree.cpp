/*
 * Works out which widgets show and where, in two ways. collect_widgets walks down from each
 * outermost canvas, handing box, scale and clip on to the children; locate_widget climbs from one
 * object to its canvas and comes back down the same chain. Both use child_box and the same clip
 * rule, which must stay in step so that queries agree with what is drawn. The canvas object itself
 * takes the whole screen as its box.
 */
#include "platform/ui/widget_tree.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/frame_draw_data.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/text_label.h"
#include "platform/ui/widget_image.h"

namespace hs {

namespace {

bool usable(const Component* c) { return c && c->active(); }

ScreenBox child_box(const Object& o, const ScreenBox& parent, float scale) {
  const WidgetRect* r = o.get<WidgetRect>();
  // A hidden widget keeps its place: queries about it still read its rectangle.
  return r && r->enabled() ? r->place_in(parent, scale) : parent;
}

void walk(Object& o, const ScreenBox& box, float scale, bool clipped, const ScreenBox& clip,
          std::vector<WidgetNode>& out) {
  // The node carries the clip it inherited; its own clip_children acts only on what lies below it.
  out.push_back({&o, box, scale, clipped, clip});
  bool child_clipped = clipped;
  ScreenBox child_clip = clip;
  if (const WidgetRect* r = o.get<WidgetRect>(); r && r->enabled() && r->clip_children()) {
    // Nested clips can only shrink: 0..100 and 50..200 leave 50..100.
    child_clip = clipped ? clip.intersect(box) : box;
    child_clipped = true;
  }
  for (const auto& ch : o.children()) {
    // Skipping a child here drops its whole subtree.
    if (!ch->shown() || ch->destroy_pending()) continue;
    walk(*ch, child_box(*ch, box, scale), scale, child_clipped, child_clip, out);
  }
}

}  // namespace

glm::vec2 screen_size_of(const Engine& engine) {
  const FrameDrawData* d = engine.service<FrameDrawData>();
  return glm::vec2(d ? d->screen_size() : FrameDrawData::kDefaultScreenSize);
}

// The climb goes on to the top and overwrites found, so the outermost enabled canvas wins; a
// disabled one is passed over.
ScreenRoot* canvas_of(const Object& o) {
  ScreenRoot* found = nullptr;
  for (const Object* at = &o; at; at = at->parent())
    if (ScreenRoot* r = at->get<ScreenRoot>(); r && r->enabled()) found = r;
  return found;
}

std::vector<WidgetNode> collect_widgets(const Engine& engine, glm::vec2 screen) {
  std::vector<ScreenRoot*> roots;
  // A canvas nested in another is no root of its own: the outer walk reaches it already, and
  // taking both would draw it twice.
  for (ScreenRoot* r : engine.find_all<ScreenRoot>())
    if (usable(r) && canvas_of(r->object()) == r && !r->object().destroy_pending()) roots.push_back(r);
  // The sort must be stable to keep canvases of equal order as find_all gave them.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const ScreenRoot* a, const ScreenRoot* b) { return a->sort_order() < b->sort_order(); });
  std::vector<WidgetNode> out;
  for (ScreenRoot* r : roots)
    walk(r->object(), ScreenBox{glm::vec2(0.0f), screen}, r->scale_for(screen), false, ScreenBox{}, out);
  return out;
}

std::optional<WidgetNode> locate_widget(const Object& o, glm::vec2 screen) {
  ScreenRoot* root = canvas_of(o);
  if (!root) return std::nullopt;
  const float scale = root->scale_for(screen);
  std::vector<const Object*> chain;
  // This loop ends because canvas_of found the root at or above o. The chain runs from o upwards,
  // hence the reverse walk below; for the canvas itself it is empty and the screen box stands.
  for (const Object* at = &o; at != &root->object(); at = at->parent()) chain.push_back(at);
  WidgetNode n{const_cast<Object*>(&o), ScreenBox{glm::vec2(0.0f), screen}, scale};
  const Object* parent = &root->object();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // The parent's clip has to be taken while n.box is still the parent's, before child_box
    // replaces it. Nothing here tests for hidden objects, so they get a rectangle too.
    if (const WidgetRect* r = parent->get<WidgetRect>(); r && r->enabled() && r->clip_children()) {
      n.clip = n.clipped ? n.clip.intersect(n.box) : n.box;
      n.clipped = true;
    }
    n.box = child_box(**it, n.box, scale);
    parent = *it;
  }
  return n;
}

bool catches_pointer(const Object& o) {
  for (const auto& c : o.components()) {
    if (!c->active()) continue;
    if (auto* i = dynamic_cast<const WidgetImage*>(c.get()); i && i->raycast_target()) return true;
    if (auto* t = dynamic_cast<const TextLabel*>(c.get()); t && t->raycast_target()) return true;
  }
  return false;
}

}  // namespace hs
