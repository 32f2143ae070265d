/*
 * Answers type questions about one JSON value and reads it out. The scalar readers test the type
 * first and fall back to false, 0 or an empty string, while the subscripts leave that test to the
 * caller. Indexing yields another view into the same document, so the document must outlive both.
 */
#include "platform/core/field_value.h"

#include <nlohmann/json.hpp>

namespace hs {

bool FieldValue::is_null() const { return j_->is_null(); }
bool FieldValue::is_bool() const { return j_->is_boolean(); }
bool FieldValue::is_integer() const { return j_->is_number_integer(); }
bool FieldValue::is_number() const { return j_->is_number(); }
bool FieldValue::is_string() const { return j_->is_string(); }
bool FieldValue::is_array() const { return j_->is_array(); }
bool FieldValue::is_object() const { return j_->is_object(); }

bool FieldValue::as_bool() const { return j_->is_boolean() && j_->get<bool>(); }
// A fraction is cut toward zero, so 2.7 reads as 2; ask is_integer first where that must be
// refused.
long long FieldValue::as_int() const { return j_->is_number() ? j_->get<long long>() : 0; }
double FieldValue::as_double() const { return j_->is_number() ? j_->get<double>() : 0.0; }
std::string FieldValue::as_string() const { return j_->is_string() ? j_->get<std::string>() : std::string(); }

size_t FieldValue::size() const { return j_->is_array() || j_->is_object() ? j_->size() : 0; }
// The index is not range-checked: i must be below size().
FieldValue FieldValue::operator[](size_t i) const { return FieldValue((*j_)[i]); }

bool FieldValue::is_single(std::string_view key) const {
  return j_->is_object() && j_->size() == 1 && j_->contains(key);
}

// at() throws when the key is missing, so test with is_single first.
FieldValue FieldValue::operator[](std::string_view key) const { return FieldValue(j_->at(std::string(key))); }

std::string FieldValue::type_name() const {
  switch (j_->type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    // Parsed text stores 5 as unsigned and -5 as signed; both get the same wording.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "a whole number";
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "something else";
  }
}

}  // namespace hs
