// JSON text for generated content: numbers rounded to a fixed number of
// decimals (so the same model writes the same bytes), arrays of plain
// values on one line, objects indented, keys in the order they were set.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tools/modelgen/geometry.h"

namespace hs::modelgen {

using Json = nlohmann::ordered_json;

// v rounded to `decimals` places, with -0 written as 0.
double rounded(double v, int decimals = 4);
Json vec3(double x, double y, double z, int decimals = 4);
inline Json v3(V3 v, int decimals = 4) { return vec3(v.x, v.y, v.z, decimals); }

// The document as text, with a leading comment line when `comment` is set.
std::string json_text(const Json& j, const std::string& comment = "");

}  // namespace hs::modelgen
