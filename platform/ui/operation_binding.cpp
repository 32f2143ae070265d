/*
 * Runs operations that scene data names, and reads those names from JSON. Reading checks the shape
 * of a binding and stores its names, argument and target reference. Running looks up target,
 * component and operation afresh each time, so a missing one costs a log line and a false result,
 * and the rest of the list goes on.
 */
#include "platform/ui/operation_binding.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace hs {

bool OperationBinding::run(const Object& owner, const Value& override) {
  auto report = [&](const std::string& why) {
    if (!reported) owner.engine().log(owner.path() + ": " + why);
    reported = true;
    return false;
  };
  Object* o = target.get();
  if (!o || o->destroy_pending()) return report("the binding of " + operation + " has no target object");
  Component* c = o->get(component);
  if (!c) return report("object " + o->path() + " has no component " + component + " for " + operation);
  if (!c->class_info().operation(operation)) return report("component " + component + " has no operation " + operation);
  // An empty override means none was given. Nothing of the binding is used after the call, which
  // may have changed the objects around it.
  c->call(operation, override.empty() ? argument : override);
  return true;
}

void run_bindings(std::vector<OperationBinding>& list, const Object& owner, const Value& override) {
  // An operation may destroy the owner or rewrite its bindings; run from a
  // copy and write back only the report flags of a list that is unchanged.
  std::vector<OperationBinding> copy = list;
  // Bindings that an operation adds to the list wait for the next run, and ones it removes still
  // run now.
  const size_t n = copy.size();
  for (auto& b : copy) b.run(owner, override);
  if (list.size() == n)
    for (size_t i = 0; i < n; ++i) list[i].reported = list[i].reported || copy[i].reported;
}

std::string FieldCodec<OperationBinding>::read(const FieldValue& j, OperationBinding& out, FieldReader& r) {
  if (!j.is_object()) return "expected a binding {\"target\", \"component\", \"operation\"}, found " + j.type_name();
  const nlohmann::json& o = j.json();
  for (auto it = o.begin(); it != o.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "argument")
      return "a binding has no key \"" + it.key() + "\"";
  // Checked before the lookups below, because operator[] on a const json needs the key to exist.
  for (const char* key : {"target", "component", "operation"})
    if (!o.contains(key)) return std::string("a binding needs \"") + key + "\"";
  if (!o["component"].is_string() || !o["operation"].is_string())
    return "a binding's component and operation are strings";
  out.component = o["component"].get<std::string>();
  out.operation = o["operation"].get<std::string>();
  if (out.component.empty() || out.operation.empty()) return "a binding's component and operation are not empty";
  if (o.contains("argument")) {
    const nlohmann::json& a = o["argument"];
    // Integers are tested before is_number, which is true for them as well: 3 is stored as an int,
    // 3.0 as a double.
    if (a.is_boolean())
      out.argument = a.get<bool>();
    else if (a.is_number_integer())
      out.argument = static_cast<int>(a.get<long long>());
    else if (a.is_number())
      out.argument = a.get<double>();
    else if (a.is_string())
      out.argument = a.get<std::string>();
    else if (FieldValue(a).is_single("object"))
      r.defer_reference(FieldValue(a["object"]), [&out](Object* target) {
        // The binding is captured by reference, so it must still be at the same address when this
        // runs.
        out.argument = target ? Value(target) : Value();
        return std::string();
      });
    else if (!a.is_null())
      return "a binding's argument is a number, true or false, a string or {\"object\": path}";
  }
  // An unknown operation does not fail the read, as no error is returned for it here.
  r.expect_operation(out.component, out.operation);
  return FieldCodec<Ref<Object>>::read(FieldValue(o["target"]), out.target, r);
}

}  // namespace hs
