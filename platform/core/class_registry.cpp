/*
 * Implements the untemplated half of component description: the JSON text that field codecs show,
 * the lookups that turn an operation's argument into an object or component, and the name table
 * that a loader searches. The header's templates call down into these functions, so code that
 * describes a class does not need Object to be complete. ClassRegistry keeps pointers rather than
 * copies, so a ClassInfo given to add must stay alive and in place while the registry is used, as
 * the static in class_info<T>() does.
 */
#include "platform/core/class_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"

namespace hs {

// Parses into a local vector first, so a malformed array leaves the quaternion as it was.
std::string FieldCodec<glm::quat>::read(const FieldValue& j, glm::quat& out, FieldReader& r) {
  glm::vec3 e;
  std::string err = FieldCodec<glm::vec3>::read(j, e, r);
  if (err.empty()) out = euler_degrees(e);
  return err;
}

std::string FieldCodec<glm::quat>::show(const glm::quat& q) {
  return FieldCodec<glm::vec3>::show(to_euler_degrees(q));
}

std::string json_text(double v) {
  // JSON has no spelling for NaN or infinity.
  if (!std::isfinite(v)) return "null";
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Kept apart from the double overload because to_chars gives the shortest text for the type it
// gets: 0.1f shows as 0.1, but widened to double it would show as 0.10000000149011612.
std::string json_text(float v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string json_text(std::string_view v) { return nlohmann::json(std::string(v)).dump(); }

std::string json_path_of(const Object* o) { return o ? json_text(std::string_view(o->path())) : "null"; }
std::string json_path_of(const Component* c) { return c ? json_path_of(&c->object()) : "null"; }

Ref<Object> object_ref(Object* o) { return Ref<Object>(o); }

std::string missing_component_error(const Object& o, std::string_view class_name) {
  return "object '" + o.path() + "' has no " + std::string(class_name);
}

void report_registry_error(const std::string& error) { std::cerr << "huntscope: " << error << "\n"; }

void remap_value(Value& v, const RefRemap& m) {
  if (v.is_object()) v = Ref<Object>::from_id(m.map(std::get<Ref<Object>>(v.storage()).id()));
  else if (v.is_component()) v = Ref<Component>::from_id(m.map(std::get<Ref<Component>>(v.storage()).id()));
}

Object* value_object(const Value& v) { return v.as_object(); }

Component* value_component(const Value& v, bool (*fits)(const Component&)) {
  // A held component that fits wins even when its object carries an earlier one of the same class.
  if (Component* c = v.as_component(); c && fits(*c)) return c;
  // A component of another class, or an object: the first fitting one on it.
  if (Object* o = v.as_object())
    for (auto& c : o->components())
      if (!c->destroy_pending() && fits(*c)) return c.get();
  return nullptr;
}

std::string class_name_of(const std::type_info& t) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : t.name();
  std::free(demangled);
  // Keep the last component of a qualified name; templates keep their args.
  size_t angle = name.find('<');
  // The search ends at the first '<' so that qualified template arguments are not cut:
  // "hs::Pool<hs::Gun>" becomes "Pool<hs::Gun>", where an unbounded search would leave "Gun>".
  size_t colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

// The first match wins, so if a class and a base taken in through inherit() share a name, the one
// described earlier is found.
const FieldInfo* ClassInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* ClassInfo::operation(std::string_view n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

std::string ClassRegistry::add(const ClassInfo& info) {
  auto [it, fresh] = by_name_.emplace(info.name, &info);
  if (!fresh) {
    // The same address means the same class registered again, which is no conflict.
    if (it->second == &info) return {};
    return "a second component class named " + info.name + " was refused; the first one stays";
  }
  for (auto& op : info.operations) ++operation_names_[op.name];
  return {};
}

bool ClassRegistry::has_operation(std::string_view name) const {
  return operation_names_.find(std::string(name)) != operation_names_.end();
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? nullptr : it->second;
}

std::vector<std::string> ClassRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [n, _] : by_name_) out.push_back(n);
  // Hash map order is unspecified; sorting makes the list independent of it.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace hs
