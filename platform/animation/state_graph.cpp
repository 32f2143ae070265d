// Reading state graph files.
#include "platform/animation/state_graph.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/animation/animation_library.h"
#include "platform/core/engine.h"
#include "platform/core/json_text.h"

namespace hs {

namespace {

using Json = nlohmann::json;

// Turns the JSON text of a state graph into a shared read-only StateGraph, or into an error text
// that says where the first mistake lies. read_graph takes parameters, then states, then
// transitions, because later sections name entries of earlier ones and those names become indices
// on the spot. The readers return "" for success; an error travels back up and each level puts its
// own position in front. A graph is handed out only when the whole document was read without
// error.
bool parse_type(const std::string& s, ParameterType& t) {
  if (s == "float") t = ParameterType::kFloat;
  else if (s == "bool") t = ParameterType::kBool;
  else if (s == "int") t = ParameterType::kInt;
  else if (s == "trigger") t = ParameterType::kTrigger;
  else return false;
  return true;
}

bool parse_test(const std::string& s, ConditionTest& t) {
  if (s == "greater") t = ConditionTest::kGreater;
  else if (s == "less") t = ConditionTest::kLess;
  else if (s == "equals") t = ConditionTest::kEquals;
  else if (s == "not_equals") t = ConditionTest::kNotEquals;
  else if (s == "true") t = ConditionTest::kTrue;
  else if (s == "false") t = ConditionTest::kFalse;
  else if (s == "trigger") t = ConditionTest::kTrigger;
  else return false;
  return true;
}

// Which tests make sense for which parameter type.
bool test_fits(ConditionTest test, ParameterType type) {
  // Keeps conditions meaningful: "greater" on a bool or "true" on a float is refused at load time.
  // Triggers accept nothing but the trigger test.
  switch (test) {
    case ConditionTest::kGreater:
    case ConditionTest::kLess:
    case ConditionTest::kEquals:
    case ConditionTest::kNotEquals: return type == ParameterType::kFloat || type == ParameterType::kInt;
    case ConditionTest::kTrue:
    case ConditionTest::kFalse: return type == ParameterType::kBool;
    case ConditionTest::kTrigger: return type == ParameterType::kTrigger;
  }
  return false;
}

// Refuses keys that are not listed. Optional keys are merely looked up by name, so without this a
// misspelled "fade" would be passed over in silence. Callers make sure j is an object first.
std::string check_keys(const Json& j, std::initializer_list<const char*> allowed) {
  for (auto& [k, v] : j.items()) {
    (void)v;
    bool ok = false;
    for (const char* a : allowed) ok = ok || k == a;
    if (!ok) return "unknown key '" + k + "'";
  }
  return {};
}

// Needs g's parameters and states complete, as it looks names up in both. On an error t may be
// half filled, and the caller drops it.
std::string read_transition(const Json& j, const StateGraph& g, bool any, GraphTransition& t) {
  if (!j.is_object()) return "expected an object";
  // The two kinds differ in their keys: an any-state transition has no "from", so t.from stays -1,
  // and only it may carry "to_self".
  if (auto e = any ? check_keys(j, {"to", "conditions", "exit_time", "fade", "to_self"})
                   : check_keys(j, {"from", "to", "conditions", "exit_time", "fade"});
      !e.empty())
    return e;
  // Turns the state name under a required key into its index, with one wording of the errors for
  // both "from" and "to".
  auto state_of = [&](const char* key, int& out) -> std::string {
    if (!j.contains(key) || !j[key].is_string()) return std::string(key) + ": expected a state name";
    out = g.state_index(j[key].get<std::string>());
    if (out < 0) return std::string(key) + ": no state named '" + j[key].get<std::string>() + "'";
    return {};
  };
  if (!any)
    if (auto e = state_of("from", t.from); !e.empty()) return e;
  if (auto e = state_of("to", t.to); !e.empty()) return e;
  if (j.contains("fade")) {
    if (!j["fade"].is_number() || j["fade"].get<double>() < 0.0) return "fade: expected seconds, 0 or more";
    t.fade = j["fade"].get<float>();
  }
  if (j.contains("exit_time")) {
    // A negative number would read as "no exit time", since GraphTransition marks that with a
    // value below 0. Zero is a real exit time.
    if (!j["exit_time"].is_number() || j["exit_time"].get<double>() < 0.0)
      return "exit_time: expected a normalized time, 0 or more";
    t.exit_time = j["exit_time"].get<float>();
  }
  if (j.contains("to_self")) {
    if (!j["to_self"].is_boolean()) return "to_self: expected true or false";
    t.to_self = j["to_self"].get<bool>();
  }
  if (j.contains("conditions")) {
    const Json& cs = j["conditions"];
    if (!cs.is_array()) return "conditions: expected an array";
    for (size_t i = 0; i < cs.size(); ++i) {
      const Json& c = cs[i];
      // Each error inside the loop starts with this, and read_graph adds the list in front, as in
      // "transitions[2]: conditions[0]: no parameter named 'speed'".
      const std::string where = "conditions[" + std::to_string(i) + "]: ";
      if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string() || !c.contains("test") ||
          !c["test"].is_string())
        return where + "expected {\"parameter\": name, \"test\": test}";
      if (auto e = check_keys(c, {"parameter", "test", "value"}); !e.empty()) return where + e;
      GraphCondition cond;
      const std::string pname = c["parameter"].get<std::string>();
      cond.parameter = g.parameter_index(pname);
      if (cond.parameter < 0) return where + "no parameter named '" + pname + "'";
      const std::string tname = c["test"].get<std::string>();
      if (!parse_test(tname, cond.test))
        return where + "test: expected greater, less, equals, not_equals, true, false or trigger";
      // parameter_index has already succeeded here, so using cond.parameter as an index is within
      // range.
      if (!test_fits(cond.test, g.parameters[cond.parameter].type))
        return where + "test '" + tname + "' does not fit parameter '" + pname + "'";
      // The four comparing tests need a number to compare with; the others leave cond.value at 0.
      const bool needs_value = cond.test == ConditionTest::kGreater || cond.test == ConditionTest::kLess ||
                               cond.test == ConditionTest::kEquals || cond.test == ConditionTest::kNotEquals;
      if (needs_value) {
        if (!c.contains("value") || !c["value"].is_number()) return where + "value: expected a number";
        cond.value = c["value"].get<double>();
      }
      t.conditions.push_back(cond);
    }
  }
  // With neither, nothing would hold the transition back. An exit_time of 0 without conditions
  // passes, because only values below 0 mean none.
  if (t.conditions.empty() && t.exit_time < 0.0f) return "needs a condition or an exit_time";
  return {};
}

// Expects an empty g and appends to it. It stops at the first error and leaves g half built, which
// is why parse_state_graph publishes g only on success.
std::string read_graph(const Json& doc, StateGraph& g) {
  if (!doc.is_object()) return "expected an object";
  if (auto e = check_keys(doc, {"parameters", "start", "states", "transitions", "any_state_transitions"}); !e.empty())
    return e;
  if (doc.contains("parameters")) {
    const Json& ps = doc["parameters"];
    if (!ps.is_array()) return "parameters: expected an array";
    for (size_t i = 0; i < ps.size(); ++i) {
      const Json& p = ps[i];
      const std::string where = "parameters[" + std::to_string(i) + "]: ";
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
          !p["type"].is_string())
        return where + "expected {\"name\": name, \"type\": float, bool, int or trigger}";
      if (auto e = check_keys(p, {"name", "type", "default"}); !e.empty()) return where + e;
      GraphParameter gp;
      gp.name = p["name"].get<std::string>();
      if (!parse_type(p["type"].get<std::string>(), gp.type)) return where + "type: expected float, bool, int or trigger";
      // Lookup by name returns the first match, so a second entry of the same name could never be
      // referred to.
      if (g.parameter_index(gp.name) >= 0) return where + "a second parameter named '" + gp.name + "'";
      if (p.contains("default")) {
        const Json& d = p["default"];
        // Every type stores its default as a double: 0.5 stays 0.5, the int 3 becomes 3.0 and true
        // becomes 1.0. An int default must be written as a whole number, so 3.0 is refused.
        // Without a default, initial stays 0.
        switch (gp.type) {
          case ParameterType::kFloat:
            if (!d.is_number()) return where + "default: expected a number";
            gp.initial = d.get<double>();
            break;
          case ParameterType::kInt:
            if (!d.is_number_integer()) return where + "default: expected a whole number";
            gp.initial = static_cast<double>(d.get<long long>());
            break;
          case ParameterType::kBool:
          case ParameterType::kTrigger:
            if (!d.is_boolean()) return where + "default: expected true or false";
            gp.initial = d.get<bool>() ? 1.0 : 0.0;
            break;
        }
      }
      g.parameters.push_back(std::move(gp));
    }
  }
  // At least one state is required, so the default start index 0 always points at a real state.
  if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
    return "states: expected a list of at least one state";
  const Json& ss = doc["states"];
  for (size_t i = 0; i < ss.size(); ++i) {
    const Json& s = ss[i];
    const std::string where = "states[" + std::to_string(i) + "]: ";
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return where + "expected {\"name\": ...}";
    if (auto e = check_keys(s, {"name", "clip", "speed", "speed_parameter"}); !e.empty()) return where + e;
    GraphState st;
    st.name = s["name"].get<std::string>();
    if (g.state_index(st.name) >= 0) return where + "a second state named '" + st.name + "'";
    if (s.contains("clip")) {
      if (!s["clip"].is_string()) return where + "clip: expected a clip name";
      st.clip = s["clip"].get<std::string>();
    }
    if (s.contains("speed")) {
      if (!s["speed"].is_number()) return where + "speed: expected a number";
      st.speed = s["speed"].get<float>();
    }
    if (s.contains("speed_parameter")) {
      if (!s["speed_parameter"].is_string()) return where + "speed_parameter: expected a parameter name";
      const std::string pn = s["speed_parameter"].get<std::string>();
      // Works because the parameters were read first. The index stays valid since nothing is added
      // to or removed from that list afterwards.
      st.speed_parameter = g.parameter_index(pn);
      if (st.speed_parameter < 0) return where + "speed_parameter: no parameter named '" + pn + "'";
      if (g.parameters[st.speed_parameter].type != ParameterType::kFloat)
        return where + "speed_parameter: '" + pn + "' is not a float parameter";
    }
    // Added only after all checks, so a state's index equals its place in the authored list.
    g.states.push_back(std::move(st));
  }
  // Looked up after all states are in, so the start state may stand anywhere in the list. Without
  // the key the first state is used.
  if (doc.contains("start")) {
    if (!doc["start"].is_string()) return "start: expected a state name";
    g.start = g.state_index(doc["start"].get<std::string>());
    if (g.start < 0) return "start: no state named '" + doc["start"].get<std::string>() + "'";
  }
  // Both lists go through the same reader, with the flag choosing the allowed keys and the target
  // list. Running after the states lets a transition lead to a state listed further down.
  for (auto [key, any] : {std::pair{"transitions", false}, std::pair{"any_state_transitions", true}}) {
    if (!doc.contains(key)) continue;
    const Json& ts = doc[key];
    if (!ts.is_array()) return std::string(key) + ": expected an array";
    for (size_t i = 0; i < ts.size(); ++i) {
      GraphTransition t;
      if (auto e = read_transition(ts[i], g, any, t); !e.empty())
        return std::string(key) + "[" + std::to_string(i) + "]: " + e;
      (any ? g.any_transitions : g.transitions).push_back(std::move(t));
    }
  }
  return {};
}

}  // namespace

// A linear search with exact, case-sensitive comparison; -1 means not found, and the readers above
// test for it before using the index.
int StateGraph::parameter_index(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int StateGraph::state_index(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// The result holds either a graph or an error text, never both.
GraphParse parse_state_graph(std::string_view text) {
  GraphParse out;
  Json doc;
  if (std::string e = parse_json(text, doc); !e.empty()) {
    out.error = "not valid JSON: " + e;
    return out;
  }
  auto g = std::make_shared<StateGraph>();
  out.error = read_graph(doc, *g);
  if (out.error.empty()) out.graph = std::move(g);
  return out;
}

// The path is stored before loading, but the graph is replaced only when loading succeeds. The
// returned text is the load error itself.
std::string FieldCodec<GraphFileRef>::read(const FieldValue& j, GraphFileRef& out, FieldReader& r) {
  if (!j.is_string()) return "expected the path of a state graph file, found " + j.type_name();
  out.path = j.as_string();
  auto loaded = r.engine().library<AnimationLibrary>().graph(r.content_root(), out.path);
  if (!loaded.error.empty()) return loaded.error;
  out.graph = std::move(loaded.graph);
  return {};
}

}  // namespace hs
