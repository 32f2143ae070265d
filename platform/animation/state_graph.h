// StateGraph: the authored states, parameters and transitions that a clip
// state machine runs. JSON (comments allowed), named from scene files and
// read once per process like clip files:
//
//   {"parameters": [{"name": "speed", "type": "float", "default": 0},
//                   {"name": "Attack", "type": "trigger"}],
//    "start": "Idle",
//    "states": [{"name": "Idle", "clip": "Idle"},
//               {"name": "Run", "clip": "Run", "speed": 1, "speed_parameter": "speed"},
//               {"name": "Bite", "clip": "Bite"}],
//    "transitions": [
//      {"from": "Idle", "to": "Run", "fade": 0.25,
//       "conditions": [{"parameter": "speed", "test": "greater", "value": 0.5}]},
//      {"from": "Bite", "to": "Idle", "exit_time": 0.9, "fade": 0.2}],
//    "any_state_transitions": [
//      {"to": "Bite", "fade": 0.1, "conditions": [{"parameter": "Attack", "test": "trigger"}]}]}
//
// Parameter types: float, bool, int, trigger. Tests: greater, less, equals,
// not_equals (float and int), true, false (bool), trigger (trigger). A
// transition needs at least one condition or an exit time (the normalized
// time of the state's clip from which it may fire). An any-state transition
// leaves the state it leads to alone unless "to_self" is true. "start"
// defaults to the first state.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/class_registry.h"

namespace hs {

enum class ParameterType { kFloat, kBool, kInt, kTrigger };
enum class ConditionTest { kGreater, kLess, kEquals, kNotEquals, kTrue, kFalse, kTrigger };

struct GraphParameter {
  std::string name;
  ParameterType type = ParameterType::kFloat;
  double initial = 0.0;
};

struct GraphCondition {
  int parameter = 0;  // index into the parameters
  ConditionTest test = ConditionTest::kTrue;
  double value = 0.0;
};

struct GraphState {
  std::string name;
  std::string clip;  // "" plays nothing
  float speed = 1.0f;
  int speed_parameter = -1;  // a float parameter multiplying speed, or -1
};

struct GraphTransition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<GraphCondition> conditions;
  float exit_time = -1.0f;  // < 0: none
  float fade = 0.0f;        // seconds of cross-fade
  bool to_self = false;     // any-state only
};

struct StateGraph {
  std::vector<GraphParameter> parameters;
  std::vector<GraphState> states;
  std::vector<GraphTransition> transitions;      // from one state, authored order
  std::vector<GraphTransition> any_transitions;  // checked first
  int start = 0;

  int parameter_index(std::string_view name) const;
  int state_index(std::string_view name) const;
};

struct GraphParse {
  std::shared_ptr<const StateGraph> graph;
  std::string error;
};

GraphParse parse_state_graph(std::string_view text);

// A state graph file as a component field: authored as its path.
struct GraphFileRef {
  std::string path;
  std::shared_ptr<const StateGraph> graph;
  bool operator==(const GraphFileRef&) const = default;
};

template <>
struct FieldCodec<GraphFileRef> {
  static std::string read(const FieldValue& j, GraphFileRef& out, FieldReader& r);
  static void remap(GraphFileRef&, const RefRemap&) {}
};

}  // namespace hs
