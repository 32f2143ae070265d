/*
 * Builds the objects of a scene or template from a JSON file, or checks such a file without making
 * objects. A load runs begin, then step until built() is true, then finish. begin parses the file
 * and stacks its top entries, step makes objects and stacks their children, and finish looks up
 * the references put aside on the way, since they may name objects that come later in the file.
 * The check walks the same JSON with throwaway components and follows references into template
 * files. Errors travel as text, and an empty string means success.
 */
#include "platform/core/scene_file.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"

namespace hs {
namespace {
using Json = nlohmann::json;
std::string json_type_name(const Json& j) { return FieldValue(j).type_name(); }
}  // namespace
}  // namespace hs

namespace hs {

namespace {

// Loading and checking both refuse an entry with a key outside this list, so a new key must be
// added here as well as read in build_one.
const char* const kObjectKeys[] = {"name", "tag", "layer", "shown", "position", "rotation", "scale", "components",
                                   "children"};

bool known_object_key(const std::string& k) {
  for (const char* key : kObjectKeys)
    if (k == key) return true;
  return false;
}

// The class of a scene file's components[i] entry, or null with why not.
const ClassInfo* component_class(const Json& c, size_t i, const ClassRegistry& classes, std::string& why) {
  // The order of the tests matters: indexing a const Json with a key it lacks is undefined, so
  // contains must come before c["type"].
  if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
    why = "components[" + std::to_string(i) + "]: expected an object with a \"type\"";
    return nullptr;
  }
  const std::string type = c["type"].get<std::string>();
  const ClassInfo* info = classes.find(type);
  if (!info) why = "component '" + type + "': no such component class";
  else if (!info->make) why = "component '" + type + "': cannot be made from content";
  // A class can be registered and still have no make; it is refused like an unknown one, but with
  // its own message.
  return info && info->make ? info : nullptr;
}

// Reads an object entry's "components": `add` gives the component each
// entry fills, `set_enabled` takes its "enabled", `before_read` hears
// which field is read next; `error(where, what)` makes the error text.
template <class Add, class SetEnabled, class BeforeRead, class Error>
std::string read_components(const Json& j, const std::string& where, const ClassRegistry& classes, FieldReader& reader,
                            Add add, SetEnabled set_enabled, BeforeRead before_read, Error error) {
  // Loading and checking share this walk and differ only in the callbacks: one adds components to
  // a real object, the other fills loose ones. An entry without components is fine and reads
  // nothing.
  if (!j.contains("components")) return {};
  const Json& cs = j["components"];
  if (!cs.is_array()) return error(where, "field 'components': expected an array");
  for (size_t i = 0; i < cs.size(); ++i) {
    const Json& c = cs[i];
    std::string why;
    const ClassInfo* info = component_class(c, i, classes, why);
    if (!info) return error(where, why);
    const std::string type = c["type"].get<std::string>();
    // The component exists before its fields are read, so after an error it stays behind half
    // filled. The caller has to drop it, which the loader does by removing all it built.
    Component& comp = add(*info);
    for (auto& [k, val] : c.items()) {
      if (k == "type") continue;
      const std::string fwhere = where + ": component '" + type + "' field '" + k + "'";
      // This key is taken before the class's own fields are searched, so a field named "enabled"
      // in a component class would not be reached from a file.
      if (k == "enabled") {
        if (!val.is_boolean()) return error(fwhere, "expected true or false");
        set_enabled(comp, val.template get<bool>());
        continue;
      }
      const FieldInfo* f = info->field(k);
      if (!f) return error(fwhere, "no such field");
      // Must run before the read below: reading a field can call expect_operation or
      // defer_reference, and those use the place noted here.
      before_read(*info, fwhere);
      if (auto e = f->read(comp, FieldValue(val), reader); !e.empty()) return error(fwhere, e);
    }
    // Runs after the last field so that it can judge the values together. References put aside by
    // defer_reference are not set yet at this point.
    if (info->validate)
      if (auto e = info->validate(comp); !e.empty()) return error(where + ": component '" + type + "'", e);
  }
  return {};
}

// Counts an entry and all entries below it, with a list of open entries instead of recursion. An
// entry with two children, one of which has a child of its own, gives 4. Entries that are not
// objects count too; build_one refuses them later.
size_t count_objects(const Json& root) {
  size_t n = 0;
  std::vector<const Json*> open{&root};
  while (!open.empty()) {
    const Json& j = *open.back();
    open.pop_back();
    ++n;
    if (j.is_object() && j.contains("children") && j["children"].is_array())
      for (auto& c : j["children"]) open.push_back(&c);
  }
  return n;
}

}  // namespace

// Holds what one load keeps between calls. It is also the FieldReader given to the fields, so what
// they ask for during a read lands in the lists below.
struct SceneFileLoader::State : FieldReader {
  // An entry still to be built; parent is null for a root. json points into doc, so doc must not
  // change while entries are stacked.
  struct Pending {
    const Json* json;
    Object* parent;
  };
  struct Deferred {
    Ref<Object> owner;
    std::string where;  // "object 'A/B': component 'X' field 'f'"
    FieldValue ref;
    // Passes the object found, or null, on to the field and returns an error text, empty when the
    // field took it.
    std::function<std::string(Object*)> set;
  };
  // An operation that some component of owner must offer once all is built.
  struct Expected {
    Ref<Object> owner;
    std::string reader_class;  // the class whose field named it
    std::string operation;
  };

  Engine& host;
  Scene& into;
  std::filesystem::path file;
  bool is_template;
  Json doc;
  std::vector<Pending> stack;
  // The roots made by this load, kept apart from those the scene may already have. Paths are
  // looked up among these, and a failed load removes only these.
  std::vector<Ref<Object>> roots;
  std::vector<Deferred> deferred;
  std::vector<Expected> expected;
  size_t total = 0;
  size_t built_count = 0;
  // Tells a stack that is empty because begin has not run from one that has been worked off.
  bool began = false;

  // Set while one component's fields are read.
  Object* current_object = nullptr;
  const ClassInfo* current_class = nullptr;
  std::string current_where;

  State(Engine& e, Scene& s, std::filesystem::path f, bool t) : host(e), into(s), file(std::move(f)), is_template(t) {}

  Engine& engine() const override { return host; }
  const std::filesystem::path& content_root() const override { return host.content_root(); }
  void expect_operation(std::string_view class_name, std::string_view operation) override {
    // Without a class name, some component of the current object has to offer the operation.
    // Components later in the list are not added yet, so the question waits for check_expected. A
    // named class can be looked up at once. Neither case fails the load; a miss is only reported.
    if (class_name.empty()) {
      expected.push_back({Ref<Object>(current_object), current_class ? current_class->name : "", std::string(operation)});
      return;
    }
    const ClassInfo* info = host.classes().find(class_name);
    const std::string path = current_object ? current_object->path() : "";
    if (!info)
      host.report_once("class " + std::string(class_name),
                       "object '" + path + "': no component class named " + std::string(class_name));
    else if (!info->operation(operation))
      host.report_once(info->name + "." + std::string(operation),
                       "object '" + path + "': " + info->name + " has no operation '" + std::string(operation) + "'");
  }
  // Names that no component of their object answers, once per (class, name).
  void check_expected() {
    for (const Expected& e : expected) {
      Object* o = e.owner.get();
      // The object may be gone by now, and then there is nothing left to ask.
      if (!o) continue;
      bool answered = false;
      for (auto& c : o->components())
        if (c->class_info().operation(e.operation)) answered = true;
      if (!answered)
        host.report_once(e.reader_class + "." + e.operation,
                         "object '" + o->path() + "': " + e.reader_class + " calls '" + e.operation +
                             "', which no component of the object has");
    }
    expected.clear();
  }
  void defer_reference(const FieldValue& v, std::function<std::string(Object*)> set) override {
    // The value points into `doc`, which lives until finish().
    deferred.push_back({Ref<Object>(current_object), current_where, v, std::move(set)});
  }

  std::string error(const std::string& where, const std::string& what) const {
    return file.string() + ": " + (where.empty() ? "" : where + ": ") + what;
  }

  // Makes the object of one entry and stacks its children. After an error the object can already
  // be in the scene, half filled; step then clears it away with the rest of the load.
  std::string build_one(const Pending& p) {
    const Json& j = *p.json;
    const std::string parent_path = p.parent ? p.parent->path() : "";
    // Gives the path used in messages: parent "A/B" and name "C" make "A/B/C", and a root is just
    // its name.
    auto at = [&](const std::string& name) { return parent_path.empty() ? name : parent_path + "/" + name; };
    if (!j.is_object()) return error(parent_path.empty() ? "" : "object '" + parent_path + "'", "expected an object, found " + json_type_name(j));
    if (!j.contains("name") || !j["name"].is_string())
      return error("object under '" + (parent_path.empty() ? std::string("(root)") : parent_path) + "'",
                   "field 'name': expected a string");
    const std::string name = j["name"].get<std::string>();
    const std::string where = "object '" + at(name) + "'";
    for (auto& [k, v] : j.items())
      if (!known_object_key(k)) return error(where, "unknown field '" + k + "'");

    Object* o;
    // The object is attached before anything else is read into it. If a later field fails, it is
    // then owned through its root, and removing the root frees it too.
    if (p.parent) {
      auto owned = std::make_unique<Object>(into, name);
      o = owned.get();
      owned->parent_ = p.parent;
      p.parent->children_.push_back(std::move(owned));
    } else {
      into.roots_.push_back(std::make_unique<Object>(into, name));
      o = into.roots_.back().get();
      roots.push_back(Ref<Object>(o));
    }

    if (j.contains("tag")) {
      if (!j["tag"].is_string()) return error(where, "field 'tag': expected a string");
      o->set_tag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
      if (!j["layer"].is_number_integer() || j["layer"].get<int>() < 0 || j["layer"].get<int>() > 31)
        return error(where, "field 'layer': expected a whole number from 0 to 31");
      o->layer_ = j["layer"].get<int>();
    }
    if (j.contains("shown")) {
      if (!j["shown"].is_boolean()) return error(where, "field 'shown': expected true or false");
      o->shown_self_ = j["shown"].get<bool>();
    }
    glm::vec3 v;
    if (j.contains("position")) {
      if (auto e = FieldCodec<glm::vec3>::read(FieldValue(j["position"]), v, *this); !e.empty()) return error(where, "field 'position': " + e);
      o->transform_.set_local_position(v);
    }
    if (j.contains("rotation")) {
      if (auto e = FieldCodec<glm::vec3>::read(FieldValue(j["rotation"]), v, *this); !e.empty()) return error(where, "field 'rotation': " + e);
      o->transform_.set_local_euler(v);
    }
    if (j.contains("scale")) {
      if (auto e = FieldCodec<glm::vec3>::read(FieldValue(j["scale"]), v, *this); !e.empty()) return error(where, "field 'scale': " + e);
      o->transform_.set_local_scale(v);
    }
    const auto err = read_components(
        j, where, host.classes(), *this, [&](const ClassInfo& info) -> Component& { return o->add(info); },
        [](Component& c, bool on) { c.enabled_ = on; },
        [&](const ClassInfo& info, const std::string& fwhere) {
          current_object = o;
          current_class = &info;
          current_where = fwhere;
        },
        [&](const std::string& w, const std::string& what) { return error(w, what); });
    if (!err.empty()) return err;
    if (j.contains("children")) {
      const Json& ch = j["children"];
      if (!ch.is_array()) return error(where, "field 'children': expected an array");
      // Stacked last to first, so the first child is popped first and its whole subtree is built
      // before the next sibling. Children thus end up in file order, which "Name#k" paths count
      // on.
      for (size_t i = ch.size(); i-- > 0;) stack.push_back({&ch[i], o});
    }
    // Reached only when the whole entry was read, so a failed entry does not add to the progress.
    ++built_count;
    return {};
  }

  Object* resolve_path(Object& owner, const std::string& path) const {
    // "." is the owner itself and "./B" starts at the owner's children. Other paths start at the
    // roots of this load, so they cannot hit an object of the same name that was in the scene
    // before.
    if (path == ".") return &owner;
    if (path.rfind("./", 0) == 0) return owner.find_path(path.substr(2));
    auto segs = split_path(path);
    if (segs.empty()) return nullptr;
    Object* at = nullptr;
    // Counts like find_among for the first segment, but over Refs, whose object may be gone: with
    // roots B, C, B the path "B#1" passes the first B and takes the last.
    size_t seen = 0;
    for (auto& r : roots) {
      Object* o = r.get();
      if (o && o->name() == segs[0].name) {
        if (seen == segs[0].nth) {
          at = o;
          break;
        }
        ++seen;
      }
    }
    for (size_t i = 1; at && i < segs.size(); ++i) at = find_among(at->children(), segs[i]);
    return at;
  }

  std::string resolve(const Deferred& d) {
    Object* target = nullptr;
    const Json& r = d.ref.json();
    // Null in the file is the one case where a null target is passed on. A path or template that
    // yields null is an error instead.
    if (r.is_null()) {
      target = nullptr;
    } else if (r.is_string()) {
      Object* owner = d.owner.get();
      target = owner ? resolve_path(*owner, r.get<std::string>()) : nullptr;
      if (!target) return error(d.where, "no object at \"" + r.get<std::string>() + "\"");
    } else if (r.is_object() && r.size() == 1 && r.contains("template") && r["template"].is_string()) {
      target = host.load_template(r["template"].get<std::string>());
      if (!target) return error(d.where, "template \"" + r["template"].get<std::string>() + "\" did not load: " +
                                             host.last_template_error());
    } else {
      return error(d.where, "expected an object path, null or {\"template\": file}, found " + json_type_name(r));
    }
    // The field can still refuse an object that was found; its text then gets the file and the
    // field's place in front.
    if (std::string e = d.set(target); !e.empty()) return error(d.where, e);
    return {};
  }

  // Takes out what this load added and leaves other roots alone. The stack has to go as well, as
  // its parents point to freed objects. That makes built() true after a failure, so callers must
  // go by the returned error.
  void remove_built() {
    for (auto& r : roots)
      if (Object* o = r.get()) into.take_root(*o);  // the returned owner frees it
    roots.clear();
    stack.clear();
    deferred.clear();
    expected.clear();
  }
};

SceneFileLoader::SceneFileLoader(Engine& engine, Scene& into, std::filesystem::path file, bool is_template)
    : s_(std::make_unique<State>(engine, into, std::move(file), is_template)) {}

SceneFileLoader::~SceneFileLoader() = default;

std::string SceneFileLoader::begin() {
  State& s = *s_;
  std::string text;
  if (std::string e = read_text_file(s.file, text); !e.empty()) return s.file.string() + ": " + e;
  if (std::string e = parse_json(text, s.doc); !e.empty()) return s.file.string() + ": " + e;
  const Json* list = nullptr;
  Json single;
  if (s.is_template) {
    // "object" is tried before "name", so a file with both uses the inner object. Either way the
    // entry is wrapped in a list of one, and the code below treats templates and scenes alike.
    if (s.doc.is_object() && s.doc.contains("object")) {
      single = Json::array({s.doc["object"]});
    } else if (s.doc.is_object() && s.doc.contains("name")) {
      single = Json::array({s.doc});
    } else {
      return s.file.string() + ": expected one object (with a \"name\") or {\"object\": {...}}";
    }
    // Replaces the parsed document, so pointers into doc may be taken only after this.
    s.doc = std::move(single);
    list = &s.doc;
  } else {
    if (!s.doc.is_object() || !s.doc.contains("objects") || !s.doc["objects"].is_array())
      return s.file.string() + ": expected an object with an \"objects\" array";
    for (auto& [k, v] : s.doc.items())
      if (k != "objects") return s.file.string() + ": unknown field '" + k + "'";
    list = &s.doc["objects"];
  }
  // Last to first, as for children in build_one, so that the first root is built first.
  for (size_t i = list->size(); i-- > 0;) s.stack.push_back({&(*list)[i], nullptr});
  for (auto& o : *list) s.total += count_objects(o);
  s.began = true;
  return {};
}

// Builds at most max_objects entries, so a load can be spread over many calls. An empty result
// means no error, not that the work is done; built() tells that.
std::string SceneFileLoader::step(size_t max_objects) {
  State& s = *s_;
  for (size_t n = 0; n < max_objects && !s.stack.empty(); ++n) {
    // A copy, because build_one pushes children onto this same stack and may move its storage.
    State::Pending p = s.stack.back();
    s.stack.pop_back();
    if (std::string err = s.build_one(p); !err.empty()) {
      s.remove_built();
      return err;
    }
  }
  return {};
}

bool SceneFileLoader::built() const { return s_->began && s_->stack.empty(); }

// Call this only once built() is true: a reference to an object not built yet would count as an
// error and undo the load.
std::string SceneFileLoader::finish() {
  State& s = *s_;
  for (auto& d : s.deferred)
    if (std::string err = s.resolve(d); !err.empty()) {
      // This clears the list the loop is walking, so the return must follow at once.
      s.remove_built();
      return err;
    }
  s.deferred.clear();
  s.check_expected();
  return {};
}

float SceneFileLoader::fraction_built() const {
  // With 5 of 20 entries built this gives 0.25. A total of 0, as in an empty scene or before
  // begin, gives 1 instead of dividing by zero.
  return s_->total == 0 ? 1.0f : static_cast<float>(s_->built_count) / static_cast<float>(s_->total);
}

size_t SceneFileLoader::object_total() const { return s_->total; }

std::string SceneFileLoader::load(Engine& engine, Scene& into, const std::filesystem::path& file, bool is_template) {
  SceneFileLoader loader(engine, into, file, is_template);
  // A failed begin has added nothing to the scene, so there is nothing to take back here.
  if (std::string err = loader.begin(); !err.empty()) return err;
  if (std::string err = loader.step(SIZE_MAX); !err.empty()) return err;
  return loader.finish();
}

namespace {

// Reads field values into a component that belongs to no object, and
// keeps the references for the walk to look up afterwards.
struct CheckReader : FieldReader {
  Engine& engine_;
  // The pointers lead into the JSON being checked, which must outlive this reader.
  std::vector<std::pair<std::string, const Json*>> refs;  // where, value
  std::string where;
  explicit CheckReader(Engine& e) : engine_(e) {}
  Engine& engine() const override { return engine_; }
  const std::filesystem::path& content_root() const override { return engine_.content_root(); }
  // Operation names are checked when the file is really loaded.
  void expect_operation(std::string_view, std::string_view) override {}
  void defer_reference(const FieldValue& v, std::function<std::string(Object*)>) override {
    // The setter is dropped, as there is no object to give it. What gets checked is that the
    // reference leads somewhere.
    refs.emplace_back(where, &v.json());
  }
};

const Json* child_named(const Json& list, const PathSegment& seg) {
  // The count goes up only for entries whose name matches: among B, C, B the segment "B#1" takes
  // the third entry.
  size_t seen = 0;
  for (const Json& o : list)
    if (o.is_object() && o.contains("name") && o["name"] == seg.name && seen++ == seg.nth) return &o;
  return nullptr;
}

// Checks the entries of one file. Each template file gets its own FileCheck, with its own roots
// for paths to start from, while visited is shared by the whole check.
struct FileCheck {
  Engine& engine;
  std::vector<std::filesystem::path>& visited;
  std::filesystem::path file;
  const Json* roots = nullptr;

  std::string error(const std::string& where, const std::string& what) const {
    return file.string() + ": " + (where.empty() ? "" : where + ": ") + what;
  }

  // Follows the path rules of resolve_path on the JSON itself. "A/B#1" takes the first A among the
  // roots, then the second B among its children. An empty path finds nothing.
  const Json* find(const Json* owner, const std::string& path) const {
    if (path == ".") return owner;
    const Json* list = roots;
    std::string rest = path;
    if (path.rfind("./", 0) == 0) {
      list = owner && owner->contains("children") ? &(*owner)["children"] : nullptr;
      rest = path.substr(2);
    }
    const Json* at = nullptr;
    for (const PathSegment& seg : split_path(rest)) {
      if (!list || !list->is_array()) return nullptr;
      at = child_named(*list, seg);
      if (!at) return nullptr;
      list = at->contains("children") ? &(*at)["children"] : nullptr;
    }
    return at;
  }

  std::string object(const Json& j, const std::string& parent_path) {
    if (!j.is_object()) return error(parent_path.empty() ? "" : "object '" + parent_path + "'", "expected an object");
    if (!j.contains("name") || !j["name"].is_string())
      return error("object under '" + (parent_path.empty() ? std::string("(root)") : parent_path) + "'",
                   "field 'name': expected a string");
    const std::string path = parent_path.empty() ? j["name"].get<std::string>() : parent_path + "/" + j["name"].get<std::string>();
    const std::string where = "object '" + path + "'";
    for (auto& [k, v] : j.items())
      if (!known_object_key(k)) return error(where, "unknown field '" + k + "'");
    // Components that belong to no object, read and then dropped.
    std::vector<std::unique_ptr<Component>> scratch;
    CheckReader reader(engine);
    const auto err = read_components(
        j, where, engine.classes(), reader,
        [&](const ClassInfo& info) -> Component& { return *scratch.emplace_back(info.make()); },
        [](Component&, bool) {}, [&](const ClassInfo&, const std::string& fwhere) { reader.where = fwhere; },
        [&](const std::string& w, const std::string& what) { return error(w, what); });
    if (!err.empty()) return err;
    // This need not wait for the end of the walk, as it does in a load: the whole file is parsed
    // already, so a path to a later entry is found as well.
    for (auto& [fwhere, r] : reader.refs)
      if (std::string e = reference(j, fwhere, *r); !e.empty()) return e;
    if (j.contains("children")) {
      if (!j["children"].is_array()) return error(where, "field 'children': expected an array");
      for (const Json& ch : j["children"])
        if (std::string e = object(ch, path); !e.empty()) return e;
    }
    return {};
  }

  // Accepts the same forms as State::resolve, but reads and checks a template's file instead of
  // loading it through the engine.
  std::string reference(const Json& owner, const std::string& where, const Json& r) {
    if (r.is_null()) return {};
    if (r.is_string()) {
      if (!find(&owner, r.get<std::string>())) return error(where, "no object at \"" + r.get<std::string>() + "\"");
      return {};
    }
    if (r.is_object() && r.size() == 1 && r.contains("template") && r["template"].is_string()) {
      const std::filesystem::path t = engine.content_root() / r["template"].get<std::string>();
      if (std::string e = check_file(engine, visited, t, true); !e.empty())
        return error(where, "template \"" + r["template"].get<std::string>() + "\" did not load: " + e);
      return {};
    }
    return error(where, "expected an object path, null or {\"template\": file}, found " + json_type_name(r));
  }

  static std::string check_file(Engine& engine, std::vector<std::filesystem::path>& visited,
                                const std::filesystem::path& file, bool is_template) {
    // Paths are compared as they are written. If template A refers to B and B back to A, the
    // second visit to A returns here without an error, and the first visit, still running, reports
    // what is wrong in A.
    for (const auto& v : visited)
      if (v == file) return {};  // checked already, or being checked further up
    // Noted before the file is read; otherwise templates that refer to each other would recurse
    // without end.
    visited.push_back(file);
    FileCheck c{engine, visited, file};
    std::string text;
    if (std::string e = read_text_file(file, text); !e.empty()) return file.string() + ": " + e;
    Json doc;
    if (std::string e = parse_json(text, doc); !e.empty()) return file.string() + ": " + e;
    Json list;
    if (is_template) {
      if (doc.is_object() && doc.contains("object")) list = Json::array({doc["object"]});
      else if (doc.is_object() && doc.contains("name")) list = Json::array({doc});
      else return file.string() + ": expected one object (with a \"name\") or {\"object\": {...}}";
    } else {
      if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        return file.string() + ": expected an object with an \"objects\" array";
      for (auto& [k, v] : doc.items())
        if (k != "objects") return file.string() + ": unknown field '" + k + "'";
      list = doc["objects"];
    }
    // Must be set before the walk, since paths that don't start at the owner are looked up from
    // here.
    c.roots = &list;
    for (const Json& o : list)
      if (std::string e = c.object(o, ""); !e.empty()) return e;
    return {};
  }
};

}  // namespace

std::string SceneFileLoader::check(Engine& engine, const std::filesystem::path& file, bool is_template) {
  // A fresh list for each call, so a later check reads the files again.
  std::vector<std::filesystem::path> visited;
  return FileCheck::check_file(engine, visited, file, is_template);
}

}  // namespace hs
