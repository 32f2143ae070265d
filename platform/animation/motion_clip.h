// MotionClip: one authored movement of an object's children.
//
// A clip holds, per child path below the animated object, keyframes of
// local position, rotation and scale, plus events: named operations called
// on the animated object's components at given clip times. Vectors
// interpolate linearly and rotations by slerp. The wrap mode decides what a
// clip does past its end. Clips are immutable once loaded and are shared by
// every object that plays them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/value.h"

namespace hs {

enum class WrapMode {
  kOnce,          // stops at its end (its time holds at the end)
  kLoop,          // starts over at each end
  kPingPong,      // runs forwards, then backwards, and so on
  kClampForever,  // keeps playing, holding its last pose
};

// "once", "loop", "ping_pong", "clamp_forever"; false when unknown.
bool parse_wrap_mode(std::string_view text, WrapMode& out);
const char* wrap_mode_name(WrapMode mode);

struct VectorKey {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

struct RotationKey {
  float time = 0.0f;
  glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

// The keys of one child. An empty key list leaves that property alone.
struct ClipTrack {
  std::string path;  // "" or "." for the animated object itself, else "A/B"
  std::vector<VectorKey> position;
  std::vector<RotationKey> rotation;
  std::vector<VectorKey> scale;
};

struct ClipEvent {
  float time = 0.0f;
  std::string operation;
  Value arg;
};

struct MotionClip {
  std::string name;
  float length = 0.0f;  // seconds of clip time; 0 makes a still pose
  float speed = 1.0f;   // default playback speed
  WrapMode wrap = WrapMode::kOnce;
  std::vector<ClipTrack> tracks;
  std::vector<ClipEvent> events;  // ascending time

  // The point inside [0, length] that a playback time (which keeps counting
  // across loops) shows under the given wrap mode.
  float local_time(double playback_time, WrapMode mode) const;

  // Checks keys and events against the length and each other (ascending,
  // inside the clip); fills in the length from the last key when it is 0
  // and `length_given` is false. Returns an error text or "".
  std::string finish(bool length_given);
};

glm::vec3 sample_keys(const std::vector<VectorKey>& keys, float t);
glm::quat sample_keys(const std::vector<RotationKey>& keys, float t);

}  // namespace hs
