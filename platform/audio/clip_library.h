// ClipLibrary: clips loaded once by name from a content folder's sounds/
// and shared by everything that plays them.
//
// A name is a path below sounds/ without the ".wav" ("rifle_shot",
// "ambient/rain_loop"); the extension may be given too. Names that reach
// outside sounds/ (absolute, "..") are refused. A file that fails to load
// is remembered with its error, so a bad clip is reported once and not
// read again on every use. Each engine has its own (Engine::library), so
// two engines never see each other's clips or failures; scene files reach it
// through the clip field codec below.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/audio/sound_clip.h"
#include "platform/core/class_registry.h"

namespace hs {

class ClipLibrary {
 public:
  // The clip, or nullptr with the reason in *error.
  std::shared_ptr<const SoundClip> get(const std::filesystem::path& content_root, std::string_view name,
                                       std::string* error = nullptr);
  // Where `name` lives, or "" (with the reason) for a name that is refused.
  static std::filesystem::path file_of(const std::filesystem::path& content_root, std::string_view name,
                                       std::string* error = nullptr);
  size_t loaded_count() const { return clips_.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<const SoundClip>> clips_;
  std::unordered_map<std::string, std::string> failures_;
};

// Clip fields in scene files: a clip name (loaded from the file's content
// folder; a missing or bad file fails the load with its reason) or null.
template <>
struct FieldCodec<std::shared_ptr<const SoundClip>> {
  static std::string read(const FieldValue& j, std::shared_ptr<const SoundClip>& out, FieldReader& r);
  static void remap(std::shared_ptr<const SoundClip>&, const RefRemap&) {}
};

}  // namespace hs
