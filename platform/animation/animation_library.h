// AnimationLibrary: clip files and state graph files, each read once per
// engine (Engine::library) and shared by every component that names it.
//
// Files are named by path from the content root, as templates are. A file
// that fails to read or parse is not kept, so the next load reports the
// error again (and a mended file is picked up). Used from the main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/animation/clip_file.h"
#include "platform/animation/state_graph.h"

namespace hs {

class AnimationLibrary {
 public:
  struct LoadedClips {
    std::shared_ptr<const ClipList> clips;
    std::string error;
  };
  struct LoadedGraph {
    std::shared_ptr<const StateGraph> graph;
    std::string error;
  };

  LoadedClips clips(const std::filesystem::path& content_root, const std::string& file);
  LoadedGraph graph(const std::filesystem::path& content_root, const std::string& file);

  // How many files have been read (not served from the cache).
  size_t files_read() const { return files_read_; }

 private:
  std::unordered_map<std::string, std::shared_ptr<const ClipList>> clip_files_;
  std::unordered_map<std::string, std::shared_ptr<const StateGraph>> graph_files_;
  size_t files_read_ = 0;
};

}  // namespace hs
