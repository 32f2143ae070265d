// The keys of a dump's "state": the game's statics that scripts read and
// the engine settings beside them, each with its type, so that a script's
// set_state and until_state are checked against the same table the dump
// prints from.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hs {

class Engine;

struct StateKey {
  enum class Kind { Bool, Int };
  std::string_view name;
  Kind kind;
  std::function<nlohmann::ordered_json(Engine&)> get;
  std::function<void(Engine&, const nlohmann::json&)> set;  // the value is of `kind`
};

// In the order of the dump line.
const std::vector<StateKey>& state_keys();
const StateKey* find_state_key(std::string_view name);

// Checks a value a script gives for a key: an error naming the key and what
// it takes, or "". A whole-number key written takes a 32-bit whole number;
// one compared (`any_number`) takes any number, as numbers compare as numbers.
std::string check_state_value(std::string_view name, const nlohmann::json& v, bool any_number = false);

}  // namespace hs
