#include "platform/core/value.h"

#include <cmath>

namespace hs {

bool Value::as_bool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* i = std::get_if<int>(&v_)) return *i != 0;
  if (auto* d = std::get_if<double>(&v_)) return *d != 0.0;
  if (auto* s = std::get_if<std::string>(&v_)) return !s->empty();
  return false;
}

int Value::as_int() const {
  if (auto* i = std::get_if<int>(&v_)) return *i;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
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
  if (auto* d = std::get_if<double>(&v_)) return std::to_string(*d);
  return {};
}

}  // namespace hs
