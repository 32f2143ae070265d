// The dump line of the automation interface: one JSON object with the
// clock, the active scene, the progress store, the game's cross-scene
// state, the events since the previous dump and the watched objects.
// Numbers are written so that a run repeats byte for byte: times are
// rounded to the nanosecond and float values keep their float digits.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/path_resolver.h"
#include "app/script.h"

namespace hs {

class Engine;

class StateDump {
 public:
  StateDump(Engine& engine, const PathResolver& paths, const WidgetProbe* widgets)
      : engine_(engine), paths_(paths), widgets_(widgets) {}

  // Builds the line and drains the engine's events into it. Returns false
  // (and sets error, draining nothing) when a watched path is ambiguous or
  // a field asked for cannot be read.
  bool build(const std::string& label, const std::vector<std::string>& watch, const std::vector<FieldQuery>& fields,
             nlohmann::ordered_json& line, std::string& error);

  // What a soak watches for leaks: the objects in the active and persistent
  // scenes and the live handles (objects and components).
  nlohmann::ordered_json counts() const;

  // The "state" object alone: every key, always present.
  nlohmann::ordered_json state() const;

 private:
  nlohmann::ordered_json watch_entry(const Object* o) const;
  // One entry of "fields", or false with the reason.
  bool field_entry(const FieldQuery& q, nlohmann::ordered_json& entry, std::string& error) const;

  Engine& engine_;
  const PathResolver& paths_;
  const WidgetProbe* widgets_;
};

}  // namespace hs
