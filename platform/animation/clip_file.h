// Clip files: JSON (comments allowed) holding one clip or a list of them,
// kept beside the template they animate and named from scene files.
//
//   {"clips": [
//     {"name": "Run", "length": 0.8, "wrap": "loop", "speed": 1,
//      "tracks": [{"path": "Body/LegFL",
//                  "position": [[0, [0, 0, 0]], [0.4, [0, 0.1, 0]], [0.8, [0, 0, 0]]],
//                  "rotation": [[0, [-20, 0, 0]], [0.4, [20, 0, 0]], [0.8, [-20, 0, 0]]],
//                  "scale":    [[0, [1, 1, 1]]]}],
//      "events": [{"time": 0.4, "call": "Footstep", "arg": 1}]}]}
//
// Keys are [time, value]; rotations are euler degrees [x, y, z] like every
// rotation in scene files. "length" defaults to the last key or event;
// "wrap" is once, loop, ping_pong or clamp_forever (default once); a track
// path is below the animated object ("" for the object itself). A scene
// names clip files by path from the content root; each file is read once
// per process and its clips are shared by everything that names it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/motion_clip.h"
#include "platform/core/class_registry.h"

namespace hs {

using ClipList = std::vector<std::shared_ptr<const MotionClip>>;

struct ClipParse {
  ClipList clips;
  std::string error;  // "" when the text is good
};

// Parses the text of a clip file; an error names the clip and the key.
ClipParse parse_clip_file(std::string_view text);

// A clip file as a component field: authored as its path.
struct ClipFileRef {
  std::string path;
  std::shared_ptr<const ClipList> clips;
  bool operator==(const ClipFileRef&) const = default;
};

template <>
struct FieldCodec<ClipFileRef> {
  static std::string read(const FieldValue& j, ClipFileRef& out, FieldReader& r);
  static void remap(ClipFileRef&, const RefRemap&) {}
};

}  // namespace hs
