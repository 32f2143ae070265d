// Read before every source of the browser build: its libc++ has no float
// overloads of std::to_chars and std::from_chars. These forward to the
// engine's stand-ins, which write and read the same text (the shortest
// form that reads back as the same value), so dumps match the Linux build.
#pragma once

#ifdef __cplusplus
#include <charconv>

#include "platform/core/float_text.h"

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) { return hs::shortest_chars(first, last, value); }
inline to_chars_result to_chars(char* first, char* last, double value) { return hs::shortest_chars(first, last, value); }
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return hs::parse_chars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return hs::parse_chars(first, last, value);
}
}  // namespace std
#endif
