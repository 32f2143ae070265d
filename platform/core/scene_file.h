// Scene and template files: JSON (comments allowed) describing objects.
//
//   {"objects": [{"name": "Canvas", "tag": "UI", "layer": 5, "shown": true,
//                 "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                 "components": [{"type": "LoadingAdscript", "enabled": true}],
//                 "children": [ ... ]}]}
//
// A template file holds one object at its top level, or {"object": {...}}.
// Component fields are set by their registered names; references are
// object paths from the file's roots ("Canvas/Panel"), paths below the
// component's own object ("." or "./Child"), null, or {"template": "file"}.
// An error names the file, the object path and the field, and leaves the
// target scene without any object of the file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace hs {

class Engine;
class Scene;

class SceneFileLoader {
 public:
  SceneFileLoader(Engine& engine, Scene& into, std::filesystem::path file, bool is_template);
  ~SceneFileLoader();
  // Reads and parses the file; returns an error or "".
  std::string begin();
  // Builds up to max_objects more objects; returns an error or "".
  std::string step(size_t max_objects);
  bool built() const;
  // Resolves references; returns an error or "". On any error the objects
  // built so far are removed again.
  std::string finish();
  float fraction_built() const;
  size_t object_total() const;

  // All in one go.
  static std::string load(Engine& engine, Scene& into, const std::filesystem::path& file, bool is_template = false);

  // Checks a file without building it: it parses, its objects have known
  // keys, its component classes and fields exist and their values read,
  // and its references name objects of the file or templates that check
  // in turn. The same error a load would give, or "".
  static std::string check(Engine& engine, const std::filesystem::path& file, bool is_template = false);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace hs
