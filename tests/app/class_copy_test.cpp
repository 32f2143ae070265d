// Every authored field of every class the game registers survives a
// template copy. For each field a value is read into a prototype (one that
// a new component does not already hold: values the shipped scenes author
// for it come first, then common ones), the prototype is copied, and the
// copy must hold the same value. A field that finds no such value, or whose
// type cannot be compared, fails the test by name, so a new class or field
// is covered the day it is registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_boot.h"
#include "platform/core/engine.h"
#include "tests/platform/core/content_dir.h"

namespace hs::test {
namespace {

using Json = nlohmann::json;

// Resolves every reference at once to one object outside the prototype,
// so a copy keeps pointing at it.
class SampleReader : public FieldReader {
 public:
  SampleReader(Engine& engine, Object& outside) : engine_(engine), outside_(outside) {}
  Engine& engine() const override { return engine_; }
  const std::filesystem::path& content_root() const override { return engine_.content_root(); }
  void defer_reference(const FieldValue& v, std::function<std::string(Object*)> set) override {
    if (!v.is_string() && !v.is_null()) {
      error_ = "not a path";
      return;
    }
    if (std::string e = set(v.is_null() ? nullptr : &outside_); !e.empty()) error_ = e;
  }
  void expect_operation(std::string_view, std::string_view) override {}
  std::string take_error() { return std::exchange(error_, {}); }

 private:
  Engine& engine_;
  Object& outside_;
  std::string error_;
};

// Values the shipped scenes and templates give each "Class.field".
std::map<std::string, std::vector<Json>> authored_values(const std::filesystem::path& content) {
  std::map<std::string, std::vector<Json>> out;
  auto walk = [&](auto& self, const Json& o) -> void {
    if (!o.is_object()) return;
    if (o.contains("components"))
      for (const Json& c : o["components"])
        for (auto& [k, v] : c.items())
          if (k != "type") out[c.value("type", "") + "." + k].push_back(v);
    if (o.contains("children"))
      for (const Json& ch : o["children"]) self(self, ch);
  };
  for (auto& f : std::filesystem::recursive_directory_iterator(content / "scenes")) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    Json doc = Json::parse(in, nullptr, true, true);
    for (const Json& o : doc.value("objects", Json::array())) walk(walk, o);
  }
  // Templates are authored too: the spawned animals' receivers live there.
  for (auto& f : std::filesystem::recursive_directory_iterator(content / "templates")) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    Json doc = Json::parse(in, nullptr, true, true);
    if (doc.contains("object")) walk(walk, doc["object"]);
  }
  return out;
}

const std::vector<Json>& common_values() {
  static const std::vector<Json> values = [] {
    std::vector<Json> v = Json::parse(R"([
      true, false, 7, 3, 0, 0.25, 2.5, "x", "Fire2", "Mouse X", "music", "center", "bottom", "right", "circle",
      "radial", "vertical", "loop", "world", "box", "depth", "nothing", "color", "expand", "scale_with_screen",
      "rain", "additive", "right_to_left", "streak", [{"bone": 1}],
      "Outside", [0.25, 0.5], [0.25, 0.5, 0.75], [0.25, 0.5, 0.75, 1.0], [1, 2], [0.1, 0.2, 0.3, 0.4],
      "animations/dog.clips.json", "animations/dog.graph.json", "bark", ["bark"], {"color": [1, 0, 0]},
      [7], [0.5], [true], ["x"], ["animations/dog.clips.json"], [[0.25, 0.5, 0.75]], [{"time": 0.5, "count": 3}],
      [{"target": "Outside", "component": "PushButton", "operation": "click", "argument": 2}], [{"Name": "Camp"}],
      [0, 1, 2], [[0, 0, 0], [1, 0, 0], [0, 0, 1]], [0, 0.5, 0.5, 0]
    ])");
    return v;
  }();
  return values;
}

TEST(class_copy, EveryRegisteredFieldOfEveryShippedClassSurvivesATemplateCopy) {
  ContentDir data;
  BootResult boot = boot_game({.seed = 1, .headless = true, .data_dir = data.root(), .content_dir = {}, .verbose = false});
  ASSERT_EQ(boot.error, "");
  Engine& engine = *boot.game.engine;
  engine.events().set_echo(false);
  const auto authored = authored_values(engine.content_root());
  // The first sound of the shipped set, for clip fields.
  std::vector<Json> sounds;
  for (auto& f : std::filesystem::directory_iterator(engine.content_root() / "sounds"))
    if (f.path().extension() == ".wav") sounds.push_back(f.path().stem().string());
  std::sort(sounds.begin(), sounds.end());
  if (sounds.size() > 1) sounds.resize(1);

  // Out of any live scene, so no hook changes what was copied. Outside holds
  // one component of every class, for references to a component.
  Object& outside = engine.template_library().create_object("Outside");
  Object& copies = engine.template_library().create_object("Copies");
  for (const std::string& name : engine.classes().names())
    if (const ClassInfo* info = engine.classes().find(name); info->make) outside.add(*info);
  SampleReader reader(engine, outside);
  size_t classes = 0, fields = 0;
  for (const std::string& name : engine.classes().names()) {
    const ClassInfo& info = *engine.classes().find(name);
    if (!info.make) continue;
    ASSERT_TRUE(info.clone) << name << " cannot be copied";
    ++classes;
    for (const FieldInfo& f : info.fields) {
      SCOPED_TRACE(name + "." + f.name);
      if (!f.same) {
        ADD_FAILURE() << name << "." << f.name << ": its type has no ==, so a copy cannot be checked";
        continue;
      }
      // A prototype as templates hold them: in the library, never run.
      Object& proto = engine.template_library().create_object(name + "Prototype");
      Component& original = proto.add(info);
      const auto fresh = info.make();
      std::vector<Json> candidates;
      if (auto it = authored.find(name + "." + f.name); it != authored.end()) candidates = it->second;
      candidates.insert(candidates.end(), sounds.begin(), sounds.end());
      candidates.insert(candidates.end(), common_values().begin(), common_values().end());
      const Json* chosen = nullptr;
      for (const Json& v : candidates) {
        std::string err = f.read(original, FieldValue(v), reader);
        if (std::string deferred = reader.take_error(); err.empty()) err = deferred;
        if (err.empty() && !f.same(original, *fresh)) {
          chosen = &v;
          break;
        }
      }
      if (!chosen) {
        ADD_FAILURE() << name << "." << f.name << ": no sample value reads and differs from a new one";
        continue;
      }
      Object& copy = engine.copy(proto, &copies);
      Component* copied = copy.get(name);
      ASSERT_NE(copied, nullptr);
      EXPECT_TRUE(f.same(original, *copied)) << name << "." << f.name << " = " << chosen->dump()
                                             << " was lost in the copy";
      ++fields;
      engine.destroy(copy);
      engine.destroy(proto);
    }
  }
  // Guards the loop itself: the game registers dozens of classes.
  EXPECT_GE(classes, 30u);
  EXPECT_GE(fields, 100u);
}

}  // namespace
}  // namespace hs::test
