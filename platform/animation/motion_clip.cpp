// MotionClip: wrap modes, key sampling and the checks run when a clip loads.
#include "platform/animation/motion_clip.h"

#include <algorithm>
#include <cmath>

namespace hs {

// Turns an ever-growing playback time into a time inside the clip, samples key lists at such a
// time, and checks a clip's data before use. finish() settles the length first and then tests keys
// and events against it. The samplers rely on the strictly rising key times it enforces, because
// they search the keys by halving and divide by the gap between neighbours.
bool parse_wrap_mode(std::string_view text, WrapMode& out) {
  if (text == "once") out = WrapMode::kOnce;
  else if (text == "loop") out = WrapMode::kLoop;
  else if (text == "ping_pong") out = WrapMode::kPingPong;
  else if (text == "clamp_forever") out = WrapMode::kClampForever;
  else return false;
  return true;
}

const char* wrap_mode_name(WrapMode mode) {
  switch (mode) {
    case WrapMode::kOnce: return "once";
    case WrapMode::kLoop: return "loop";
    case WrapMode::kPingPong: return "ping_pong";
    case WrapMode::kClampForever: return "clamp_forever";
  }
  return "once";
}

float MotionClip::local_time(double t, WrapMode mode) const {
  const double len = length;
  // A still pose has no span to wrap, and the divisions below need a length above zero.
  if (len <= 0.0) return 0.0f;
  switch (mode) {
    case WrapMode::kOnce:
    case WrapMode::kClampForever:
      return static_cast<float>(std::clamp(t, 0.0, len));
    case WrapMode::kLoop: {
      // floor rather than truncation keeps negative times in range: with length 2, t = 5 gives 5 -
      // 2*2 = 1 and t = -0.5 gives -0.5 + 2 = 1.5. An exact multiple of the length gives 0, the
      // start.
      double m = t - std::floor(t / len) * len;
      return static_cast<float>(std::clamp(m, 0.0, len));
    }
    case WrapMode::kPingPong: {
      // One period is there and back, twice the length. With length 2, t = 3 stays 3 here and is
      // mirrored to 1 below, while t = 5 gives 1 on the next forward run.
      double m = t - std::floor(t / (2.0 * len)) * (2.0 * len);
      if (m > len) m = 2.0 * len - m;
      return static_cast<float>(std::clamp(m, 0.0, len));
    }
  }
  return 0.0f;
}

namespace {

// Index of the first key later than t (keys ascending, at least one).
template <class K>
size_t upper_key(const std::vector<K>& keys, float t) {
  // A key exactly at t does not count as later: for times 0, 1, 2 and t = 1 the result is 2. No
  // later key gives keys.size().
  return static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; }) - keys.begin());
}

template <class K>
std::string check_keys(const std::vector<K>& keys, float length, const char* what) {
  for (size_t i = 0; i < keys.size(); ++i) {
    const float t = keys[i].time;
    if (!std::isfinite(t) || t < 0.0f)
      return std::string(what) + " key " + std::to_string(i) + ": time must be 0 or more";
    // Equal times are refused too, so the samplers never divide by a zero gap.
    if (i > 0 && t <= keys[i - 1].time)
      return std::string(what) + " key " + std::to_string(i) + ": times must rise from key to key";
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    const float t = keys[i].time;
    if (t > length + 1e-6f)
      return std::string(what) + " key " + std::to_string(i) + ": time " + std::to_string(t) +
             " lies past the clip's length " + std::to_string(length);
  }
  return {};
}

template <class K>
float last_time(const std::vector<K>& keys) {
  // Runs before the order of the keys is checked, so it looks for the largest time instead of
  // taking the last key's.
  float end = 0.0f;
  for (auto& k : keys) end = std::max(end, k.time);
  return end;
}

}  // namespace

glm::vec3 sample_keys(const std::vector<VectorKey>& keys, float t) {
  if (keys.empty()) return glm::vec3(0.0f);
  const size_t hi = upper_key(keys, t);
  // Outside the keyed range the nearest end key holds, which also covers a list of one key.
  if (hi == 0) return keys.front().value;
  if (hi == keys.size()) return keys.back().value;
  const VectorKey& a = keys[hi - 1];
  const VectorKey& b = keys[hi];
  // Keys at 1 and 3 with t = 1.5 give f = 0.25.
  const float f = (t - a.time) / (b.time - a.time);
  return glm::mix(a.value, b.value, f);
}

glm::quat sample_keys(const std::vector<RotationKey>& keys, float t) {
  if (keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const size_t hi = upper_key(keys, t);
  if (hi == 0) return keys.front().value;
  if (hi == keys.size()) return keys.back().value;
  const RotationKey& a = keys[hi - 1];
  const RotationKey& b = keys[hi];
  const float f = (t - a.time) / (b.time - a.time);
  // glm::slerp takes the shorter way round.
  return glm::slerp(a.value, b.value, f);
}

std::string MotionClip::finish(bool length_given) {
  if (!std::isfinite(length) || length < 0.0f) return "length must be 0 or more";
  if (!std::isfinite(speed)) return "speed must be a number";
  if (!length_given) {
    float end = 0.0f;
    for (auto& tr : tracks)
      end = std::max({end, last_time(tr.position), last_time(tr.rotation), last_time(tr.scale)});
    for (auto& e : events) end = std::max(end, e.time);
    length = end;
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    const std::string where = "tracks[" + std::to_string(i) + "] '" + tracks[i].path + "': ";
    // All three lists are checked before the loop starts; the first error in this order is the one
    // returned.
    for (auto err : {check_keys(tracks[i].position, length, "position"),
                     check_keys(tracks[i].rotation, length, "rotation"), check_keys(tracks[i].scale, length, "scale")})
      if (!err.empty()) return where + err;
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const float t = events[i].time;
    if (!std::isfinite(t) || t < 0.0f || t > length + 1e-6f)
      return "events[" + std::to_string(i) + "]: time must lie within the clip (0 to " + std::to_string(length) + ")";
    if (events[i].operation.empty()) return "events[" + std::to_string(i) + "]: names no operation";
  }
  // Sorted only after the checks, so the indices in error texts match the authored list and no NaN
  // time reaches the comparison. The stable sort keeps events of equal time in authored order.
  std::stable_sort(events.begin(), events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return {};
}

}  // namespace hs
