// OperationBinding: a named operation that a widget runs when the player
// uses it (a button's click, a slider's new value).
//
// It names a target object (a scene-file reference), the class of a
// component on it and one of that class's registered operations, with an
// optional argument; running it goes through the class registry like any
// other call by name. In a scene file:
//
//   "on_click": [{"target": "Canvas/Menu", "component": "MainMenuScript_MQ",
//                 "operation": "OnPlayButtonClicked"},
//                {"target": "Canvas/Levels", "component": "LevelSelection_MQ",
//                 "operation": "SelectLevel", "argument": 3},
//                {"target": "Canvas/Hud", "component": "GamePlay_UI_Handler_B",
//                 "operation": "Infra_Active", "argument": {"object": "Canvas/Hud/Infra"}}]
//
// An argument is a number, true or false, a string, or {"object": path}: an
// object reference of the same forms as any other, which follows the copy
// when a template holding the binding is copied. The operation may take it
// as the object or as a component of the class it asks for.
//
// A component class without the named operation is reported once per
// (class, name) when the file loads. A binding whose target, component or
// operation is missing when it runs is reported once in the log and
// skipped; the widget's other bindings still run.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"

namespace hs {

struct OperationBinding {
  Ref<Object> target;
  std::string component;
  std::string operation;
  Value argument;
  // Set once the binding has reported a failure, so a button pressed again
  // and again does not fill the log.
  bool reported = false;

  // Runs the operation with the binding's own argument, or with `override`
  // when it is not empty. `owner` names the widget in a report.
  bool run(const Object& owner, const Value& override = {});
  bool operator==(const OperationBinding&) const = default;
};

// Runs each binding in order (a list may be changed by the operations it
// runs, so it is copied first).
void run_bindings(std::vector<OperationBinding>& list, const Object& owner, const Value& override = {});

template <>
struct FieldCodec<OperationBinding> {
  static std::string read(const FieldValue& j, OperationBinding& out, FieldReader& r);
  static void remap(OperationBinding& b, const RefRemap& m) {
    FieldCodec<Ref<Object>>::remap(b.target, m);
    remap_value(b.argument, m);
  }
};

}  // namespace hs
