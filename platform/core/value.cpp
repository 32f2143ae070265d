/*
 * Converts the one stored alternative to whatever type the caller asks for. Each read tests the
 * alternatives in turn and falls back to false, 0, an empty string or nullptr when none fits, so
 * no read fails on the wrong kind.
 */
#include "platform/core/value.h"

#include <cmath>

#include "platform/core/object.h"

namespace hs {

Value::Value(Object* v) : v_(Ref<Object>(v)) {}
Value::Value(Component* v) : v_(Ref<Component>(v)) {}

bool Value::as_bool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* i = std::get_if<int>(&v_)) return *i != 0;
  if (auto* d = std::get_if<double>(&v_)) return *d != 0.0;
  // Tests for text, not its meaning: the string "false" reads as true.
  if (auto* s = std::get_if<std::string>(&v_)) return !s->empty();
  if (auto* o = std::get_if<Ref<Object>>(&v_)) return static_cast<bool>(*o);
  if (auto* c = std::get_if<Ref<Component>>(&v_)) return static_cast<bool>(*c);
  return false;
}

int Value::as_int() const {
  if (auto* i = std::get_if<int>(&v_)) return *i;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  // Cuts towards zero, so -2.7 reads as -2. Strings are not parsed: "12" reads as 0.
  if (auto* d = std::get_if<double>(&v_)) return static_cast<int>(std::trunc(*d));
  return 0;
}

double Value::as_double() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* i = std::get_if<int>(&v_)) return *i;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1.0 : 0.0;
  return 0.0;
}

std::string Value::as_string() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* i = std::get_if<int>(&v_)) return std::to_string(*i);
  if (auto* b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
  // to_string writes six decimals, so 0.5 becomes "0.500000".
  if (auto* d = std::get_if<double>(&v_)) return std::to_string(*d);
  // as_object covers components too, so both kinds give a path.
  if (Object* o = as_object()) return o->path();
  return {};
}

Object* Value::as_object() const {
  if (auto* o = std::get_if<Ref<Object>>(&v_)) return o->get();
  if (Component* c = as_component()) return &c->object();
  return nullptr;
}

Component* Value::as_component() const {
  if (auto* c = std::get_if<Ref<Component>>(&v_)) return c->get();
  return nullptr;
}

}  // namespace hs
