/*
 * Builds one table of named getters and setters over the game's statics and two engine settings,
 * and checks script values against it. Values should pass check_state_value before a setter sees
 * them, because the setters convert without checking type or range.
 */
#include "app/state_keys.h"

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "state/game_state.h"

namespace hs {

namespace {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

}  // namespace

const std::vector<StateKey>& state_keys() {
  // Built on the first call and never changed afterwards, so the pointers find_state_key returns
  // stay valid.
  static const std::vector<StateKey> keys = [] {
    std::vector<StateKey> out;
    // The game's statics that the dump names, from the one state table.
    for (const StateRow& r : state_table()) {
      // A row without a dump name is left out, so scripts can neither read nor set it by key.
      if (r.dump_name.empty()) continue;
      // The lambdas capture the variable's address, not its value, so each read sees the current
      // state. The variable must outlive the table.
      if (bool* v = r.flag)
        out.push_back({r.dump_name, StateKey::Kind::Bool, [v](Engine&) { return OJson(*v); },
                       [v](Engine&, const Json& j) { *v = j.get<bool>(); }});
      else if (int32_t* n = r.number)
        out.push_back({r.dump_name, StateKey::Kind::Int, [n](Engine&) { return OJson(*n); },
                       [n](Engine&, const Json& j) { *n = j.get<int32_t>(); }});
    }
    out.push_back({"audio_paused", StateKey::Kind::Bool, [](Engine& e) { return OJson(e.audio_paused()); },
                   [](Engine& e, const Json& j) { e.set_audio_paused(j.get<bool>()); }});
    out.push_back({"quality_level", StateKey::Kind::Int, [](Engine& e) { return OJson(e.quality_level()); },
                   [](Engine& e, const Json& j) { e.set_quality_level(j.get<int32_t>()); }});
    return out;
  }();
  return keys;
}

const StateKey* find_state_key(std::string_view name) {
  for (const StateKey& k : state_keys())
    if (k.name == name) return &k;
  return nullptr;
}

std::string check_state_value(std::string_view name, const Json& v, bool any_number) {
  const StateKey* k = find_state_key(name);
  if (!k) return "unknown state key \"" + std::string(name) + "\" (the keys are those of a dump's \"state\")";
  if (k->kind == StateKey::Kind::Bool) {
    if (!v.is_boolean()) return "state key \"" + std::string(name) + "\" takes true or false";
    return {};
  }
  // Only a comparison accepts a fraction such as 2.5. For a value to be written, even 1.0 is
  // refused below, since JSON stores it as a float.
  if (any_number && v.is_number_float()) {
    if (!std::isfinite(v.get<double>())) return "state key \"" + std::string(name) + "\" takes a finite number";
    return {};
  }
  const bool whole = v.is_number_integer() || v.is_number_unsigned();
  if (!whole) return "state key \"" + std::string(name) + "\" takes a whole number";
  // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would become -1
  // and pass the range test.
  const bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                        : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) return "state key \"" + std::string(name) + "\": " + v.dump() + " is out of the 32-bit range";
  return {};
}

}  // namespace hs
