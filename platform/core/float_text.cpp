#include "platform/core/float_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace hs {

namespace {

template <class T>
T read_back(const char* text) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

template <class T>
std::to_chars_result write_shortest(char* first, char* last, T value) {
  char out[400];
  size_t n = 0;
  if (std::isnan(value)) {
    n = std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    n = std::snprintf(out, sizeof out, "%s", value < 0 ? "-inf" : "inf");
  } else if (value == 0) {
    n = std::snprintf(out, sizeof out, "%s", std::signbit(value) ? "-0" : "0");
  } else {
    // The fewest significant digits that read back as the value: printf
    // rounds correctly, so the first precision that round-trips has them.
    char sci[48];
    int digits = 1;
    for (; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
      if (read_back<T>(sci) == value) break;
    }
    // sci is [-]d[.ddd]e±XX: take the digits and the exponent apart.
    const bool negative = sci[0] == '-';
    std::string mantissa;
    const char* p = sci + (negative ? 1 : 0);
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') mantissa += *p;
    const int exponent = std::atoi(p + 1);
    // Scientific, as std::to_chars writes it: at least two exponent digits.
    std::string scientific = negative ? "-" : "";
    scientific += mantissa[0];
    if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp_text;
    // Fixed: the same digits with the point moved, zeros padding.
    std::string fixed = negative ? "-" : "";
    const int point = exponent + 1;  // digits before the point
    if (point <= 0) {
      fixed += "0." + std::string(size_t(-point), '0') + mantissa;
    } else if (size_t(point) >= mantissa.size()) {
      // A whole number past its shortest digits: fixed notation writes its
      // exact digits, as printf's %.0f does.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
      fixed += whole;
    } else {
      fixed += mantissa.substr(0, size_t(point)) + "." + mantissa.substr(size_t(point));
    }
    const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
    if (best.size() >= sizeof out) return {last, std::errc::value_too_large};
    std::memcpy(out, best.data(), best.size());
    n = best.size();
  }
  if (size_t(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, out, n);
  return {first + n, std::errc()};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool matches_word(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

template <class T>
std::from_chars_result parse(const char* first, const char* last, T& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  // inf, infinity and nan, as from_chars reads them.
  if (matches_word(p, last, "inf")) {
    const char* end = matches_word(p, last, "infinity") ? p + 8 : p + 3;
    value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {end, std::errc()};
  }
  if (matches_word(p, last, "nan")) {
    const char* end = p + 3;
    // nan(chars): letters, digits and underscores between the brackets.
    if (end != last && *end == '(') {
      const char* q = end + 1;
      while (q != last && (is_digit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') end = q + 1;
    }
    value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    return {end, std::errc()};
  }
  // The longest prefix of the decimal form, copied for strtod: it must not
  // read past it, nor take hexadecimal or a locale's own point.
  const char* q = p;
  bool any = false;
  while (q != last && is_digit(*q)) ++q, any = true;
  if (q != last && *q == '.') {
    ++q;
    while (q != last && is_digit(*q)) ++q, any = true;
  }
  if (!any) return {first, std::errc::invalid_argument};
  if (q != last && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    if (e != last && is_digit(*e)) {
      while (e != last && is_digit(*e)) ++e;
      q = e;
    }
  }
  const std::string text(first, q);
  errno = 0;
  const T parsed = read_back<T>(text.c_str());
  // Out of range: from_chars leaves the value alone. An underflow to a
  // denormal or zero still reads.
  if (errno == ERANGE && std::isinf(parsed)) return {q, std::errc::result_out_of_range};
  if (errno == ERANGE && parsed == 0) return {q, std::errc::result_out_of_range};
  value = parsed;
  return {q, std::errc()};
}

}  // namespace

std::to_chars_result shortest_chars(char* first, char* last, float value) {
  return write_shortest(first, last, value);
}
std::to_chars_result shortest_chars(char* first, char* last, double value) {
  return write_shortest(first, last, value);
}
std::from_chars_result parse_chars(const char* first, const char* last, float& value) {
  return parse(first, last, value);
}
std::from_chars_result parse_chars(const char* first, const char* last, double& value) {
  return parse(first, last, value);
}

}  // namespace hs
