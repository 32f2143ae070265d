// Preset files: read with the same field codecs as a scene's particle
// effect, once per file.
#include "platform/render/effects/effect_presets.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/field_value.h"
#include "platform/core/json_text.h"

namespace hs {
namespace {

// Presets name no objects and no operations: only plain values.
class PresetReader : public FieldReader {
 public:
  explicit PresetReader(Engine& engine) : engine_(engine) {}
  Engine& engine() const override { return engine_; }
  // The void signature leaves no way to refuse here, so the refusal is remembered and
  // particle_effect_preset_from_text reads it back through error() after each field.
  void defer_reference(const FieldValue&, std::function<std::string(Object*)> set) override {
    if (set) error_ = "a preset holds no references";
  }
  const std::filesystem::path& content_root() const override { return engine_.content_root(); }
  void expect_operation(std::string_view, std::string_view) override {}
  const std::string& error() const { return error_; }

 private:
  Engine& engine_;
  std::string error_;
};

// Runs before the name is joined to a path. Dots and slashes are outside the allowed set, so
// "../x" fails at its first character; 64 characters pass, 65 do not.
bool plain_name(std::string_view name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Files read so far, by path; a file that does not read is kept with its error.
struct Cached {
  // Null exactly when error is filled. Callers get this raw pointer, so an entry must stay in the
  // map, unreplaced, for as long as they may use it.
  std::unique_ptr<ParticleEffectSettings> settings;
  std::string error;
};
// Held while a file is read and parsed, not just for the map. The mutex is not recursive, so no
// field reader reached from there may call particle_effect_preset.
std::mutex g_cache_lock;
std::map<std::string, Cached, std::less<>>& cache() {
  static std::map<std::string, Cached, std::less<>> files;
  return files;
}

}  // namespace

std::string particle_effect_preset_from_text(Engine& engine, std::string_view text, ParticleEffectSettings& out) {
  nlohmann::json j;
  if (std::string e = parse_json(text, j, {kMaxJsonDepth, true}); !e.empty()) return e;
  if (!j.is_object()) return "a preset is a JSON object of particle effect fields";
  // Filled apart from out and moved across only once every key has passed, so a failed read leaves
  // the caller's value as it was.
  ParticleEffectSettings s;
  PresetReader reader(engine);
  for (auto& [key, value] : j.items()) {
    bool known = false;
    std::string e;
#define HS_PRESET_FIELD(name, type, init)                                \
  if (key == #name) {                                                    \
    known = true;                                                        \
    e = read_effect_value(FieldValue(value), s.name, reader);            \
  }
    HS_PARTICLE_EFFECT_SETTINGS(HS_PRESET_FIELD)
#undef HS_PRESET_FIELD
    if (!known) return "no particle effect field \"" + key + "\"";
    if (!e.empty()) return key + ": " + e;
    if (!reader.error().empty()) return key + ": " + reader.error();
  }
  out = std::move(s);
  return {};
}

const ParticleEffectSettings* particle_effect_preset(Engine& engine, std::string_view name, std::string* error) {
  if (!plain_name(name)) {
    if (error) *error = "'" + std::string(name) + "' is not a preset name (letters, digits and underscores)";
    return nullptr;
  }
  const std::filesystem::path file = engine.content_root() / "effects" / (std::string(name) + ".json");
  const std::lock_guard<std::mutex> hold(g_cache_lock);
  auto it = cache().find(file.string());
  // Failures are cached like successes: a missing or bad file is tried once, and later calls
  // repeat its error even if the file has since been added or mended.
  if (it == cache().end()) {
    Cached c;
    std::string text;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      c.error = "no preset named '" + std::string(name) + "'";
    } else if (std::string e = read_text_file(file, text); !e.empty()) {
      c.error = file.string() + ": " + e;
    } else {
      auto s = std::make_unique<ParticleEffectSettings>();
      if (std::string e2 = particle_effect_preset_from_text(engine, text, *s); !e2.empty())
        c.error = file.string() + ": " + e2;
      else
        c.settings = std::move(s);
    }
    it = cache().emplace(file.string(), std::move(c)).first;
  }
  if (!it->second.settings && error) *error = it->second.error;
  return it->second.settings.get();
}

std::vector<std::string> particle_effect_preset_names(const std::filesystem::path& content_root) {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec passed, a folder that cannot be opened yields no entries instead of throwing, so the
  // result is empty.
  for (const auto& e : std::filesystem::directory_iterator(content_root / "effects", ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string FieldCodec<EffectPresetName>::read(const FieldValue& j, EffectPresetName& out, FieldReader& r) {
  if (!j.is_string()) return std::string("expected a preset name, found ") + j.type_name();
  const std::string name = j.as_string();
  // An empty name passes without a lookup. Any other is loaded here, so a bad preset fails while
  // the field is read and out keeps its old name.
  if (!name.empty()) {
    std::string error;
    if (!particle_effect_preset(r.engine(), name, &error)) {
      std::string known;
      for (const std::string& n : particle_effect_preset_names(r.engine().content_root()))
        known += (known.empty() ? "" : ", ") + n;
      return error + " (known: " + known + ")";
    }
  }
  out.name = name;
  return {};
}

}  // namespace hs
