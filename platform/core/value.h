// Value: the one argument that named operations, messages and scripted
// calls carry. Empty, bool, int, float or string; numeric reads convert.
#pragma once

#include <string>
#include <variant>

namespace hs {

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, int, double, std::string>;

  Value() = default;
  Value(bool v) : v_(v) {}
  Value(int v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(float v) : v_(static_cast<double>(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}

  bool empty() const { return std::holds_alternative<std::monostate>(v_); }
  bool is_bool() const { return std::holds_alternative<bool>(v_); }
  bool is_int() const { return std::holds_alternative<int>(v_); }
  bool is_float() const { return std::holds_alternative<double>(v_); }
  bool is_string() const { return std::holds_alternative<std::string>(v_); }

  bool as_bool() const;
  int as_int() const;
  double as_double() const;
  float as_float() const { return static_cast<float>(as_double()); }
  std::string as_string() const;

  const Storage& storage() const { return v_; }

 private:
  Storage v_;
};

}  // namespace hs
