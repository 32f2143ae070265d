/*
 * Turns written paths into live objects and objects back into paths. resolve picks a search by
 * prefix: a label search over widgets, the engine's tag lookup, a depth-first type search, or a
 * plain walk by name; the tag and type forms then follow the remaining path below what they found.
 * The searches over roots share one list, rebuilt for each call, so its order decides which object
 * comes first and how equal names are numbered.
 */
#include "app/path_resolver.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/ui/rich_text.h"

namespace hs {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for a negative char, which bytes of UTF-8 text
           // can be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Splits "head/rest" at the first slash.
std::pair<std::string_view, std::string_view> split_first(std::string_view s) {
  // "Enemy/Body/Head" gives "Enemy" and "Body/Head"; without a slash the rest is empty.
  size_t slash = s.find('/');
  if (slash == std::string_view::npos) return {s, {}};
  return {s.substr(0, slash), s.substr(slash + 1)};
}

Object* below(Object* o, std::string_view rest) {
  // An empty rest means the found object itself is wanted, as in "tag:T" with no child path.
  if (!o || rest.empty()) return o;
  return o->find_path(rest);
}

// Appends one code point as one to four UTF-8 bytes: U+00E9 takes the second branch and gives 0xC3
// 0xA9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Parents come before their children, and an object awaiting destruction hides its whole subtree.
void visit(Object& o, const auto& f) {
  if (o.destroy_pending()) return;
  f(o);
  for (auto& ch : o.children()) visit(*ch, f);
}

}  // namespace

std::string readable_text(std::string_view written) {
  std::string out;
  for (const StyledChar& c : parse_rich_text(written, 1.0f, glm::vec4(1.0f))) append_utf8(out, c.code);
  return out;
}

// The pointers are borrowed from the scenes, so the list is for immediate use only.
std::vector<Object*> PathResolver::roots() const {
  std::vector<Object*> out;
  for (Scene* s : {&engine_.active_scene(), &engine_.persistent_scene()})
    for (auto& r : s->roots())
      if (!r->destroy_pending()) out.push_back(r.get());
  return out;
}

Object* PathResolver::resolve_plain(std::string_view path) const {
  auto segs = split_path(path);
  if (segs.empty()) return nullptr;
  Object* at = nullptr;
  size_t seen = 0;
  // Equal names are counted across both scenes. For "A#1" the first root A compares 0 with 1 and
  // raises seen, and the second matches; other names leave seen alone.
  for (Object* r : roots())
    if (r->name() == segs[0].name && seen++ == segs[0].nth) {
      at = r;
      break;
    }
  for (size_t i = 1; at && i < segs.size(); ++i) at = find_among(at->children(), segs[i]);
  return at;
}

// Uses widgets_ unchecked, so callers must first make sure there is a probe.
bool PathResolver::has_label(const Object& o, std::string_view label) const {
  auto t = widgets_->text(o);
  return t && equal_ignoring_case(readable_text(*t), label);
}

Resolved PathResolver::resolve_text(std::string_view label) const {
  // The widgets whose own text reads the label; each stands for its button
  // when it is a button's label. Other parents (panels, the canvas) are
  // never meant: a click there would land wherever their middle is.
  std::vector<Object*> matches;
  if (widgets_) {
    for (Object* r : roots())
      visit(*r, [&](Object& o) {
        if (!o.shown() || !widgets_->is_widget(o) || !has_label(o, label)) return;
        Object* target = &o;
        // Tests whether the parent has an interactable state at all, not its value, so a disabled
        // button still stands for its label.
        if (Object* p = o.parent(); p && widgets_->is_widget(*p) && widgets_->interactable(*p)) target = p;
        // Two matching labels in one button give the same target, which must count once or the
        // path would seem ambiguous.
        if (std::find(matches.begin(), matches.end(), target) == matches.end()) matches.push_back(target);
      });
  }
  if (matches.size() <= 1) return {matches.empty() ? nullptr : matches.front(), {}};
  std::string list;
  for (Object* m : matches) list += (list.empty() ? "" : ", ") + path_of(*m);
  return {nullptr, std::to_string(matches.size()) + " widgets read \"" + std::string(label) + "\": " + list};
}

Resolved PathResolver::resolve(std::string_view path) const {
  if (path.starts_with("text:")) return resolve_text(path.substr(5));
  if (path.starts_with("tag:")) {
    auto [tag, rest] = split_first(path.substr(4));
    return {below(engine_.find_with_tag(tag), rest), {}};
  }
  if (path.starts_with("type:")) {
    auto [type, rest] = split_first(path.substr(5));
    Object* found = nullptr;
    for (Object* r : roots())
      visit(*r, [&, type = type](Object& o) {
        // visit cannot stop early, so the guard keeps the first hit. Hidden objects count here,
        // unlike in the label search.
        if (!found && o.get(type)) found = &o;
      });
    return {below(found, rest), {}};
  }
  return {resolve_plain(path), {}};
}

// Numbers an object by its earlier live siblings of the same name: the third "Button" becomes
// "Button#2", the first stays "Button".
std::string PathResolver::path_of(const Object& o) const {
  auto segment = [&](const Object& x) {
    size_t k = 0;
    auto count_before = [&](const auto& level) {
      for (const auto& sib : level) {
        // Taking the address through &* lets one lambda serve both owned children and the plain
        // pointers from roots().
        if (&*sib == &x) break;
        if (sib->name() == x.name() && !sib->destroy_pending()) ++k;
      }
    };
    if (x.parent()) count_before(x.parent()->children());
    else count_before(roots());
    return k == 0 ? x.name() : x.name() + "#" + std::to_string(k);
  };
  std::string out = segment(o);
  for (const Object* p = o.parent(); p; p = p->parent()) out = segment(*p) + "/" + out;
  return out;
}

}  // namespace hs
