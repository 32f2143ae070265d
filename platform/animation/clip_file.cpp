// Reading clip files.
#include "platform/animation/clip_file.h"

#include <nlohmann/json.hpp>

#include "platform/animation/animation_library.h"
#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/transform.h"

namespace hs {

namespace {

using Json = nlohmann::json;

// Returns an empty string on success and the error text otherwise, as the other read functions
// here do. After a failure `out` may already hold the leading components.
std::string read_vec3(const Json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return "expected an array of 3 numbers";
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return "expected an array of 3 numbers";
    out[i] = j[i].get<float>();
  }
  return {};
}

// Shared by the position, scale and rotation channels: K is the key type, and `read_value`
// converts the second element of each pair. Errors carry the channel and a zero-based index, as in
// "position key 2: expected [time, value]".
template <class K, class Read>
std::string read_keys(const Json& j, const char* what, std::vector<K>& out, Read read_value) {
  if (!j.is_array()) return std::string(what) + ": expected an array of [time, value] keys";
  out.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& k = j[i];
    const std::string where = std::string(what) + " key " + std::to_string(i) + ": ";
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) return where + "expected [time, value]";
    K key;
    key.time = k[0].get<float>();
    if (auto err = read_value(k[1], key.value); !err.empty()) return where + err;
    out.push_back(key);
  }
  return {};
}

std::string read_value(const Json& j, Value& out) {
  if (j.is_null()) out = Value();
  else if (j.is_boolean()) out = Value(j.get<bool>());
  else if (j.is_number_integer()) out = Value(j.get<int>());
  else if (j.is_number()) out = Value(j.get<double>());
  else if (j.is_string()) out = Value(j.get<std::string>());
  else return "arg: expected true or false, a number or a string";
  return {};
}

std::string read_clip(const Json& j, MotionClip& clip) {
  if (!j.is_object()) return "expected an object";
  // Refusing unknown keys turns a misspelled optional key, such as "lenght", into an error;
  // otherwise the clip would quietly take the default.
  for (auto& [k, v] : j.items()) {
    if (k != "name" && k != "length" && k != "wrap" && k != "speed" && k != "tracks" && k != "events")
      return "unknown key '" + k + "'";
    (void)v;
  }
  // `contains` has to come before the lookup, because operator[] on a const Json object must not
  // be given an absent key.
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    return "needs a \"name\"";
  clip.name = j["name"].get<std::string>();
  const std::string where = "clip '" + clip.name + "': ";
  // Tells `finish` whether the length was written in the file, so an explicit 0 differs from an
  // absent length.
  bool length_given = false;
  if (j.contains("length")) {
    if (!j["length"].is_number()) return where + "length: expected a number";
    clip.length = j["length"].get<float>();
    length_given = true;
  }
  if (j.contains("speed")) {
    if (!j["speed"].is_number()) return where + "speed: expected a number";
    clip.speed = j["speed"].get<float>();
  }
  if (j.contains("wrap")) {
    // `parse_wrap_mode` both checks the word and stores the result in `clip.wrap`.
    if (!j["wrap"].is_string() || !parse_wrap_mode(j["wrap"].get<std::string>(), clip.wrap))
      return where + "wrap: expected once, loop, ping_pong or clamp_forever";
  }
  if (j.contains("tracks")) {
    const Json& ts = j["tracks"];
    if (!ts.is_array()) return where + "tracks: expected an array";
    for (size_t i = 0; i < ts.size(); ++i) {
      const Json& t = ts[i];
      const std::string twhere = where + "tracks[" + std::to_string(i) + "]: ";
      if (!t.is_object()) return twhere + "expected an object";
      ClipTrack track;
      // Without a "path" the track keeps an empty one, which ClipMixer binds to the animated
      // object itself.
      if (t.contains("path")) {
        if (!t["path"].is_string()) return twhere + "path: expected a string";
        track.path = t["path"].get<std::string>();
      }
      for (auto& [k, v] : t.items()) {
        std::string err;
        if (k == "path") continue;
        if (k == "position") err = read_keys(v, "position", track.position, read_vec3);
        else if (k == "scale") err = read_keys(v, "scale", track.scale, read_vec3);
        else if (k == "rotation")
          err = read_keys(v, "rotation", track.rotation, [](const Json& e, glm::quat& q) {
            glm::vec3 deg;
            auto r = read_vec3(e, deg);
            if (r.empty()) q = euler_degrees(deg);
            return r;
          });
        else err = "unknown key '" + k + "'";
        if (!err.empty()) return twhere + err;
      }
      clip.tracks.push_back(std::move(track));
    }
  }
  if (j.contains("events")) {
    const Json& es = j["events"];
    if (!es.is_array()) return where + "events: expected an array";
    for (size_t i = 0; i < es.size(); ++i) {
      const Json& e = es[i];
      const std::string ewhere = where + "events[" + std::to_string(i) + "]: ";
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("call") ||
          !e["call"].is_string())
        return ewhere + "expected {\"time\": seconds, \"call\": \"operation\"}";
      ClipEvent ev;
      ev.time = e["time"].get<float>();
      ev.operation = e["call"].get<std::string>();
      // The argument is optional; without it the event keeps the default value of `arg`.
      if (e.contains("arg"))
        if (auto err = read_value(e["arg"], ev.arg); !err.empty()) return ewhere + err;
      clip.events.push_back(std::move(ev));
    }
  }
  // Runs last because it needs the tracks and events in place: a length that was not given comes
  // from the last key or event.
  if (auto err = clip.finish(length_given); !err.empty()) return where + err;
  return {};
}

}  // namespace

// All or nothing: the first error empties the clip list, so a caller never receives part of a
// file.
ClipParse parse_clip_file(std::string_view text) {
  ClipParse out;
  Json doc;
  if (std::string e = parse_json(text, doc); !e.empty()) {
    out.error = "not valid JSON: " + e;
    return out;
  }
  // An object with a "clips" key is a list; anything else is read as a single clip. A bare
  // top-level array therefore fails in `read_clip` with "expected an object".
  const bool many = doc.is_object() && doc.contains("clips");
  if (many && !doc["clips"].is_array()) {
    out.error = "clips: expected an array";
    return out;
  }
  const Json* list = many ? &doc["clips"] : nullptr;
  const size_t n = many ? list->size() : 1;
  for (size_t i = 0; i < n; ++i) {
    const Json& j = many ? (*list)[i] : doc;
    auto clip = std::make_shared<MotionClip>();
    if (auto err = read_clip(j, *clip); !err.empty()) {
      out.error = (many ? "clips[" + std::to_string(i) + "]: " : std::string()) + err;
      out.clips.clear();
      return out;
    }
    // Names must be unique within a file because ClipMixer looks clips up by name, and its
    // `add_clip` would let the second replace the first.
    for (auto& other : out.clips)
      if (other->name == clip->name) {
        out.error = "two clips are named '" + clip->name + "'";
        out.clips.clear();
        return out;
      }
    out.clips.push_back(std::move(clip));
  }
  return out;
}

// The path is stored before loading, so `out` names the file even when the load fails. The clips
// are shared with other fields that name the same file through the engine's library.
std::string FieldCodec<ClipFileRef>::read(const FieldValue& j, ClipFileRef& out, FieldReader& r) {
  if (!j.is_string()) return "expected the path of a clip file, found " + j.type_name();
  out.path = j.as_string();
  auto loaded = r.engine().library<AnimationLibrary>().clips(r.content_root(), out.path);
  if (!loaded.error.empty()) return loaded.error;
  out.clips = std::move(loaded.clips);
  // Events go to the components of this object: their names must be there.
  for (auto& clip : *out.clips)
    for (auto& e : clip->events) r.expect_operation({}, e.operation);
  return {};
}

}  // namespace hs
