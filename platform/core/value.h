// Value: the one argument that named operations, messages, delayed calls
// and scripted calls carry. Empty, bool, int, float, string, a scene object
// or a component; numeric reads convert. Objects and components are held as
// handles, so a Value kept for later reads as empty once its target is gone.
#pragma once

#include <string>
#include <variant>

#include "platform/core/handle.h"

namespace hs {

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, int, double, std::string, Ref<Object>, Ref<Component>>;

  Value() = default;
  Value(bool v) : v_(v) {}
  Value(int v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(float v) : v_(static_cast<double>(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(Ref<Object> v) : v_(v) {}
  Value(Ref<Component> v) : v_(v) {}
  Value(Object* v);
  Value(Component* v);

  bool empty() const { return std::holds_alternative<std::monostate>(v_); }
  bool is_bool() const { return std::holds_alternative<bool>(v_); }
  bool is_int() const { return std::holds_alternative<int>(v_); }
  bool is_float() const { return std::holds_alternative<double>(v_); }
  bool is_string() const { return std::holds_alternative<std::string>(v_); }
  bool is_object() const { return std::holds_alternative<Ref<Object>>(v_); }
  bool is_component() const { return std::holds_alternative<Ref<Component>>(v_); }

  // An object or component reads true while its target lives.
  bool as_bool() const;
  int as_int() const;
  double as_double() const;
  float as_float() const { return static_cast<float>(as_double()); }
  // An object or component reads as its object's path ("" once gone).
  std::string as_string() const;
  // The object, or the object of the component; nullptr for anything else
  // and once the target is gone.
  Object* as_object() const;
  // The component held, or nullptr.
  Component* as_component() const;

  const Storage& storage() const { return v_; }
  // Same kind and same content; objects and components by handle.
  friend bool operator==(const Value&, const Value&) = default;

 private:
  Storage v_;
};

}  // namespace hs
