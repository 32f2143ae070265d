// ClipLibrary: name checks, the cache and the clip field codec.
#include "platform/audio/clip_library.h"

#include "platform/core/engine.h"

namespace hs {

// Maps a sound name to a file below the content folder's sounds/ and remembers the outcome of
// loading it. file_of only checks and builds the path, without touching the disk. get() calls it
// first, then looks among the loaded clips and the remembered failures, and reads the file only
// when both miss.
std::filesystem::path ClipLibrary::file_of(const std::filesystem::path& content_root, std::string_view name,
                                           std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = "sound '" + std::string(name) + "': " + why;
    return std::filesystem::path();
  };
  if (name.empty()) return refuse("empty name");
  const std::filesystem::path rel(name);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
    return refuse("names a place outside the sounds folder");
  // Compares whole path parts, so "a..b" is fine while "ambient/../rain" is refused.
  for (const auto& part : rel)
    if (part == "..") return refuse("names a place outside the sounds folder");
  std::filesystem::path file = content_root / "sounds" / rel;
  // Appends instead of replacing: "rain" becomes "rain.wav" and "rain.v2" becomes "rain.v2.wav".
  if (file.extension() != ".wav") file += ".wav";
  return file;
}

std::shared_ptr<const SoundClip> ClipLibrary::get(const std::filesystem::path& content_root, std::string_view name,
                                                  std::string* error) {
  std::string why;
  const std::filesystem::path file = file_of(content_root, name, &why);
  if (file.empty()) {
    if (error) *error = why;
    return nullptr;
  }
  // The normalized path makes "rain", "./rain" and "rain.wav" share one entry.
  const std::string key = file.lexically_normal().string();
  if (auto it = clips_.find(key); it != clips_.end()) return it->second;
  if (auto it = failures_.find(key); it != failures_.end()) {
    if (error) *error = it->second;
    return nullptr;
  }
  auto clip = SoundClip::load_wav(file, &why);
  if (!clip) {
    why = "sound '" + std::string(name) + "': " + why;
    failures_.emplace(key, why);
    if (error) *error = why;
    return nullptr;
  }
  clips_.emplace(key, clip);
  return clip;
}

std::string FieldCodec<std::shared_ptr<const SoundClip>>::read(const FieldValue& j,
                                                               std::shared_ptr<const SoundClip>& out,
                                                               FieldReader& r) {
  // Null is a valid value meaning no sound, so it clears the field without an error.
  if (j.is_null()) {
    out.reset();
    return {};
  }
  if (!j.is_string()) return "expected a sound name or null, found " + j.type_name();
  std::string error;
  out = r.engine().library<ClipLibrary>().get(r.content_root(), j.as_string(), &error);
  return out ? std::string() : error;
}

}  // namespace hs
