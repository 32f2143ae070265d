// Object paths of the automation interface, resolved against the live
// scenes: "A/B/C" from the roots (the active scene's, then the roots kept
// across scenes), "Name#k" for the k-th child of that name, "tag:T" (the
// first shown object tagged T), "type:TYPE" (the object of the first
// component of that class), both optionally followed by "/child/...", and
// "text:LABEL" (the shown widget whose text, or a child's text, is LABEL,
// ignoring case), which needs the widget probe. A label matches the text a
// player reads, rich-text tags stripped; a label inside a button names the
// button, any other text names itself, so a label never names the panel or
// canvas around it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/automation_hooks.h"

namespace hs {

class Engine;
class Object;

// The text as a player reads it: rich-text tags taken out.
std::string readable_text(std::string_view written);

struct Resolved {
  Object* object = nullptr;
  // Set when the path cannot name one object (several widgets carry the
  // label). Nothing found is no error: object is then null.
  std::string error;
};

class PathResolver {
 public:
  PathResolver(Engine& engine, const WidgetProbe* widgets) : engine_(engine), widgets_(widgets) {}

  Resolved resolve(std::string_view path) const;
  // A path that resolves back to o ("Canvas/Button#1/Text").
  std::string path_of(const Object& o) const;

 private:
  std::vector<Object*> roots() const;
  Object* resolve_plain(std::string_view path) const;
  Resolved resolve_text(std::string_view label) const;
  bool has_label(const Object& o, std::string_view label) const;

  Engine& engine_;
  const WidgetProbe* widgets_;
};

}  // namespace hs
