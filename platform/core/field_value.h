// FieldValue: a read-only view of one authored value from a scene or
// template file, so field readers never see the JSON library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace hs {

class FieldValue {
 public:
  explicit FieldValue(const nlohmann::json& j) : j_(&j) {}

  bool is_null() const;
  bool is_bool() const;
  bool is_integer() const;
  bool is_number() const;
  bool is_string() const;
  bool is_array() const;
  bool is_object() const;

  bool as_bool() const;
  long long as_int() const;
  double as_double() const;
  std::string as_string() const;

  // Arrays.
  size_t size() const;
  FieldValue operator[](size_t i) const;
  // Objects: whether it has exactly the one key, and that key's value.
  bool is_single(std::string_view key) const;
  FieldValue operator[](std::string_view key) const;

  // "a string", "an array", ... for error texts.
  std::string type_name() const;
  const nlohmann::json& json() const { return *j_; }

 private:
  const nlohmann::json* j_;
};

}  // namespace hs
