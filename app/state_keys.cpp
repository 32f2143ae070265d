/*
 * Ties key names to the game's static variables and to two engine settings through a table of
 * getter and setter functions. Lookups scan that table by name, and the value check uses the kind
 * found there to accept or refuse a script's JSON. The setters do no checking of their own, so a
 * value has to pass check_state_value, without any_number, before it reaches one.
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

// The variable's address is a template argument, so the lambdas capture nothing and convert to the
// plain function pointers StateKey holds.
template <auto* V>
StateKey bool_key(std::string_view name) {
  return {name, StateKey::Kind::Bool, [](Engine&) { return OJson(*V); },
          [](Engine&, const Json& j) { *V = j.get<bool>(); }};
}

template <auto* V>
StateKey int_key(std::string_view name) {
  // get<int32_t> converts without complaint: 2.7 would be stored as 2 and an oversized number
  // would be narrowed.
  return {name, StateKey::Kind::Int, [](Engine&) { return OJson(*V); },
          [](Engine&, const Json& j) { *V = j.get<int32_t>(); }};
}

}  // namespace

const std::vector<StateKey>& state_keys() {
  namespace st = statics;
  // Built on the first call and unchanged afterwards, so pointers from find_state_key stay valid.
  // The names view string literals.
  static const std::vector<StateKey> keys = {
      int_key<&GlobalScripts::CurrLevelIndex>("GlobalScripts.CurrLevelIndex"),
      bool_key<&GlobalScripts::GameStarted>("GlobalScripts.GameStarted"),
      bool_key<&GlobalScripts::timeOver>("GlobalScripts.timeOver"),
      bool_key<&st::Game_Controller_MQ::Forest>("Game_Controller_MQ.Forest"),
      bool_key<&st::Game_Controller_MQ::Desert>("Game_Controller_MQ.Desert"),
      bool_key<&st::Game_Controller_MQ::Snow>("Game_Controller_MQ.Snow"),
      int_key<&st::Guns_Selection_MQ::g_no>("Guns_Selection_MQ.g_no"),
      int_key<&st::DamageManager::KilledAnimal>("DamageManager.KilledAnimal"),
      bool_key<&st::bulletRayHit::brain_s>("bulletRayHit.brain_s"),
      bool_key<&st::bulletRayHit::Heart_s>("bulletRayHit.Heart_s"),
      bool_key<&st::bulletRayHit::lung_s>("bulletRayHit.lung_s"),
      bool_key<&st::bulletRayHit::Bullet_hitted>("bulletRayHit.Bullet_hitted"),
      bool_key<&st::follow::followChk>("follow.followChk"),
      bool_key<&st::Gun::camDetachChk>("Gun.camDetachChk"),
      bool_key<&st::SettingPanel_MQ::issound>("SettingPanel_MQ.issound"),
      bool_key<&st::SettingPanel_MQ::ismusic>("SettingPanel_MQ.ismusic"),
      {"audio_paused", StateKey::Kind::Bool, [](Engine& e) { return OJson(e.audio_paused()); },
       [](Engine& e, const Json& j) { e.set_audio_paused(j.get<bool>()); }},
      {"quality_level", StateKey::Kind::Int, [](Engine& e) { return OJson(e.quality_level()); },
       [](Engine& e, const Json& j) { e.set_quality_level(j.get<int32_t>()); }},
  };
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
  // Only a comparison may use a fraction such as 2.5. For a write, even 2.0 falls through to the
  // whole-number refusal.
  if (any_number && v.is_number_float()) {
    if (!std::isfinite(v.get<double>())) return "state key \"" + std::string(name) + "\" takes a finite number";
    return {};
  }
  const bool whole = v.is_number_integer() || v.is_number_unsigned();
  if (!whole) return "state key \"" + std::string(name) + "\" takes a whole number";
  // Unsigned values are compared as unsigned: read as int64_t, 18446744073709551615 would become
  // -1 and pass.
  const bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                        : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) return "state key \"" + std::string(name) + "\": " + v.dump() + " is out of the 32-bit range";
  return {};
}

}  // namespace hs
