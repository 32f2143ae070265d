/*
 * Builds the dump line in two stages. The requested fields and watched paths are resolved first,
 * because they can fail; only then are the clock, scene, store, state and events gathered into the
 * line. Draining the events removes them from the engine, so that step must stay behind every
 * error return, or a failed dump would lose them. Ordered JSON keeps keys as inserted, so the
 * order of the assignments is the order of the output.
 */
#include "app/state_dump.h"

#include <charconv>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/scene.h"
#include "app/state_keys.h"
#include "platform/core/class_registry.h"
#include "state/progress.h"

namespace hs {

namespace {

using OJson = nlohmann::ordered_json;

// Shortest digits that give back the float, as a double ("1.2", not
// "1.2000000476837158").
double float_digits(float f) {
  // JSON has no form for infinity or NaN, so they are written as 0.
  if (!std::isfinite(f)) return 0.0;
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = 0.0;
  // The short text is read back as a double because the JSON value holds doubles: widening the
  // float directly would bring the extra digits back.
  std::from_chars(buf, end, d);
  return d;
}

// Sums of 1/60 drift in the last digits; a nanosecond is far below any
// frame time a script can ask for.
double time_value(double t) { return std::round(t * 1e9) / 1e9; }

OJson vec_json(const float* v, int n) {
  OJson a = OJson::array();
  for (int i = 0; i < n; ++i) a.push_back(float_digits(v[i]));
  return a;
}

OJson event_json(const GameEvent& e) {
  OJson j = OJson::object();
  // The event's kind becomes the key; a quit is written as true and its value is not used.
  if (e.kind == "quit") j["quit"] = true;
  else j[e.kind] = e.value;
  return j;
}

}  // namespace

OJson StateDump::state() const {
  OJson s = OJson::object();
  for (const StateKey& k : state_keys()) s[std::string(k.name)] = k.get(engine_);
  return s;
}

// Checks run from path to object, component, field and printer, each relying on the one before.
// The entry is filled only after all of them pass.
bool StateDump::field_entry(const FieldQuery& q, OJson& entry, std::string& error) const {
  const std::string where = "fields [\"" + q.path + "\", \"" + q.component + "\", \"" + q.field + "\"]: ";
  Resolved r = paths_.resolve(q.path);
  if (!r.error.empty()) {
    error = where + r.error;
    return false;
  }
  // No error and no object means that nothing matched. That fails a field query, while a watched
  // path reports it as "exists": false.
  if (!r.object) {
    error = where + "no object at \"" + q.path + "\"";
    return false;
  }
  const Component* c = r.object->get(q.component);
  if (!c) {
    error = where + "object \"" + q.path + "\" has no component " + q.component;
    return false;
  }
  const FieldInfo* f = c->class_info().field(q.field);
  if (!f) {
    error = where + "class " + q.component + " registers no field \"" + q.field + "\"";
    return false;
  }
  if (!f->show) {
    error = where + "the field's type cannot be shown in a dump";
    return false;
  }
  entry = OJson::object();
  entry["path"] = q.path;
  entry["component"] = q.component;
  entry["field"] = q.field;
  // The printer returns JSON text, which is parsed so that it nests as a value and not as a quoted
  // string. It has to be valid JSON, since parse throws otherwise.
  entry["value"] = OJson::parse(f->show(*c));
  return true;
}

OJson StateDump::watch_entry(const Object* o) const {
  OJson w = OJson::object();
  w["exists"] = o != nullptr;
  // A missing object gets the "exists" key alone, so a script can watch a path before its object
  // appears.
  if (!o) return w;
  w["active"] = o->shown();
  // Without a probe, or for an object that is no widget, only the active flag and position follow.
  // Inside, an empty optional leaves its key out, so readers must not expect every key.
  if (widgets_ && widgets_->is_widget(*o)) {
    if (auto t = widgets_->text(*o)) w["text"] = *t;
    if (auto c = widgets_->color(*o)) w["color"] = vec_json(&(*c)[0], 4);
    if (auto f = widgets_->fill(*o)) w["fill"] = float_digits(*f);
    if (auto v = widgets_->value(*o)) w["value"] = float_digits(*v);
    if (auto i = widgets_->interactable(*o)) w["interactable"] = *i;
    // Where a shown widget is drawn now, for input sent as a device would.
    if (o->shown()) {
      const ScreenRect r = widgets_->screen_rect(*o);
      // Written as the minimum corner followed by the size, not as two corners.
      const float box[4] = {r.min.x, r.min.y, r.size().x, r.size().y};
      w["rect"] = vec_json(box, 4);
    }
  }
  const glm::vec3 p = o->transform().position();
  w["position"] = vec_json(&p[0], 3);
  return w;
}

namespace {

// Counts the object itself and everything below it: a root with two childless children gives 3.
size_t objects_under(const Object& o) {
  size_t n = 1;
  for (const auto& c : o.children()) n += objects_under(*c);
  return n;
}

}  // namespace

nlohmann::ordered_json StateDump::counts() const {
  size_t objects = 0;
  for (Scene* s : {&engine_.active_scene(), &engine_.persistent_scene()})
    for (const auto& r : s->roots()) objects += objects_under(*r);
  OJson c = OJson::object();
  c["objects"] = objects;
  c["handles"] = HandleTable::instance().live();
  return c;
}

bool StateDump::build(const std::string& label, const std::vector<std::string>& watch,
                      const std::vector<FieldQuery>& fields, OJson& line, std::string& error) {
  OJson field_list = OJson::array();
  for (const FieldQuery& q : fields) {
    OJson entry;
    // Returning here leaves the caller's line untouched.
    if (!field_entry(q, entry, error)) return false;
    field_list.push_back(std::move(entry));
  }

  OJson watched = OJson::object();
  for (const std::string& path : watch) {
    Resolved r = paths_.resolve(path);
    if (!r.error.empty()) {
      error = "watch \"" + path + "\": " + r.error;
      return false;
    }
    // Keyed by path, so a path watched twice appears once; the fields are a list and keep repeats.
    watched[path] = watch_entry(r.object);
  }

  const Clock& clock = engine_.clock();
  line = OJson::object();
  line["label"] = label;
  line["frame"] = clock.frame_count();
  line["real_time"] = time_value(clock.real_time());
  line["game_time"] = time_value(clock.game_time());
  line["time_scale"] = clock.time_scale();
  line["scene"] = engine_.active_scene().name();
  line["build_index"] = engine_.active_scene().build_index();
  OJson store = OJson::object();
  // With no Progress service the store is written as an empty object, so the key is still there.
  if (Progress* p = engine_.service<Progress>())
    for (auto& [k, v] : p->store().all()) store[k] = v;
  line["store"] = std::move(store);
  line["state"] = state();
  OJson events = OJson::array();
  for (const GameEvent& e : engine_.events().drain()) events.push_back(event_json(e));
  line["events"] = std::move(events);
  line["watch"] = std::move(watched);
  // Present only when fields were asked for, unlike "watch", which may be an empty object.
  if (!fields.empty()) line["fields"] = std::move(field_list);
  return true;
}

}  // namespace hs
