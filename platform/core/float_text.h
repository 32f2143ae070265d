// Floating-point numbers to text and back without the C++17 <charconv>
// float overloads, for standard libraries that lack them (the browser
// build's). The text is the one std::to_chars writes with no format given:
// the fewest significant digits that read back as the same value, in fixed
// or scientific notation, whichever is shorter (fixed on a tie). Parsing
// takes what std::from_chars takes in its general format: an optional '-',
// digits with an optional point and exponent, "inf", "infinity" or "nan"
// (any case); no leading spaces, no '+', no hexadecimal.
#pragma once

#include <charconv>

namespace hs {

std::to_chars_result shortest_chars(char* first, char* last, float value);
std::to_chars_result shortest_chars(char* first, char* last, double value);

std::from_chars_result parse_chars(const char* first, const char* last, float& value);
std::from_chars_result parse_chars(const char* first, const char* last, double& value);

}  // namespace hs
