// Automation scripts: the JSON document of steps that a headless run plays
// (the step table of the automation interface), read and checked in full
// before the first step runs, so a malformed step never leaves a run half
// done. Errors name the step index (counted from 0) and what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/value.h"
#include "platform/input/input_state.h"

namespace hs {

enum class StepKind {
  Frames,
  Seconds,
  UntilScene,
  UntilActive,
  Click,
  Call,
  Key,
  KeyDown,
  KeyUp,
  Mouse,
  MouseDown,
  MouseUp,
  Wheel,
  Look,
  Axis,
  AimAt,
  SetStore,
  SetState,
  LoadScene,
  UntilState,
  Dump,
  Screenshot,
  MouseTo,
  TouchDown,
  TouchMove,
  TouchUp,
  Tap,
};

// One entry of a dump's "fields": a registered field of a component.
struct FieldQuery {
  std::string path;
  std::string component;
  std::string field;
};

struct Step {
  StepKind kind = StepKind::Frames;
  std::string key;          // the step's key as written, for messages
  int64_t count = 0;        // frames; wheel steps; load_scene by index
  double seconds = 0.0;     // seconds; the timeout of until_*
  std::string text;         // scene name, path, key name, dump label or file
  bool by_index = false;    // load_scene names a build index
  std::string component;    // call
  std::string method;       // call
  Value arg;                // call
  MouseButton button = MouseButton::Left;
  glm::vec2 look{0.0f};      // look: the motion; mouse_to, touch_*, tap: the point
  int64_t finger = 0;        // touch_*, tap: which finger
  std::vector<std::pair<std::string, float>> axes;
  std::vector<std::pair<std::string, int32_t>> store;
  std::vector<std::string> watch;
  std::vector<FieldQuery> fields;
  bool counts = false;  // dump: add the live object and handle counts
  // set_state, until_state: keys of the dump's "state" and their values.
  std::vector<std::pair<std::string, Value>> state;
};

struct Script {
  std::vector<Step> steps;
};

struct ScriptResult {
  Script script;
  std::string error;  // empty when the script is good
};

ScriptResult parse_script(std::string_view text);
// One step given alone, as a line of a step stream: "" or what is wrong.
std::string parse_step(std::string_view text, Step& out);

// Reads a script file, or standard input for "-", of at most 64 MB.
// Returns "" or the one-line error to print.
std::string read_script(const std::string& name, std::string& text);

// A path's form is checked with the script: not empty, and a "tag:",
// "type:" or "text:" prefix followed by something. Returns an error or "".
std::string check_path_form(std::string_view path);

}  // namespace hs
