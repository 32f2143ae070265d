// AnimationLibrary: the file cache behind clip and state graph fields.
#include "platform/animation/animation_library.h"

#include "platform/core/json_text.h"

namespace hs {

namespace {

// Builds the cache key, which is also the path that gets read. Under /game/content, "a/../b.json"
// and "b.json" both become /game/content/b.json and share one entry. The normalizing works on the
// text alone, so symbolic links are not resolved.
std::string key_of(const std::filesystem::path& root, const std::string& file) {
  std::error_code ec;  // absolute() fails only without a working folder: keep the path as given
  std::filesystem::path base = std::filesystem::absolute(root, ec);
  if (ec) base = root;
  return (base / file).lexically_normal().string();
}

}  // namespace

AnimationLibrary::LoadedClips AnimationLibrary::clips(const std::filesystem::path& content_root,
                                                      const std::string& file) {
  const std::string key = key_of(content_root, file);
  if (auto it = clip_files_.find(key); it != clip_files_.end()) return {it->second, {}};
  std::string text;
  // An empty name would turn the key into the content root folder itself, so it is refused before
  // any read.
  if (file.empty()) return {nullptr, "clip file '' cannot be read"};
  if (std::string e = read_text_file(key, text); !e.empty()) return {nullptr, "clip file '" + file + "' " + e};
  // Counted before parsing, so a file that reads but does not parse adds one on every attempt.
  ++files_read_;
  ClipParse parsed = parse_clip_file(text);
  if (!parsed.error.empty()) return {nullptr, "clip file '" + file + "': " + parsed.error};
  auto list = std::make_shared<const ClipList>(std::move(parsed.clips));
  clip_files_.emplace(key, list);
  return {list, {}};
}

// Follows the same steps as clips() but with its own map, so one path asked for both ways is read
// twice.
AnimationLibrary::LoadedGraph AnimationLibrary::graph(const std::filesystem::path& content_root,
                                                      const std::string& file) {
  const std::string key = key_of(content_root, file);
  if (auto it = graph_files_.find(key); it != graph_files_.end()) return {it->second, {}};
  std::string text;
  if (file.empty()) return {nullptr, "state graph file '' cannot be read"};
  if (std::string e = read_text_file(key, text); !e.empty()) return {nullptr, "state graph file '" + file + "' " + e};
  ++files_read_;
  GraphParse parsed = parse_state_graph(text);
  if (!parsed.error.empty()) return {nullptr, "state graph file '" + file + "': " + parsed.error};
  // Reached only after a good parse; the cache and the caller then share the same graph.
  graph_files_.emplace(key, parsed.graph);
  return {parsed.graph, {}};
}

}  // namespace hs
