// ClipMixer: playback times, fades, events and the blended pose.
#include "platform/animation/clip_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace hs {

namespace {

// Only a play-once clip can end, and the sign of the speed picks the end: a 2 second clip is over
// at 2 with speed 1 and at 0 with speed -1. Speed 0 counts as forward.
bool at_end(double time, float speed, WrapMode wrap, float length) {
  if (wrap != WrapMode::kOnce) return false;
  return speed >= 0.0f ? time >= length : time <= 0.0;
}

}  // namespace

// A clip whose name is already present takes over that slot with its playback state reset, so the
// indexes of the other clips do not move.
void ClipMixer::add_clip(std::shared_ptr<const MotionClip> clip) {
  if (!clip) return;
  Playback* pb = nullptr;
  for (auto& p : playbacks_)
    if (p.clip->name == clip->name) pb = &p;
  if (!pb) pb = &playbacks_.emplace_back();
  *pb = Playback{};
  pb->clip = std::move(clip);
  pb->speed = pb->clip->speed;
  pb->wrap = pb->clip->wrap;
  // Before `bind` there is no root to resolve paths against; `bind` then handles every clip added
  // so far.
  if (bound_) bind_playback(*pb);
}

// Gives -1 for an unknown name. The methods that take an index do not check it, so test the result
// before passing it on.
int ClipMixer::find(std::string_view name) const {
  for (size_t i = 0; i < playbacks_.size(); ++i)
    if (playbacks_[i].clip->name == name) return static_cast<int>(i);
  return -1;
}

// Drops all channels and resolves every track again, so the rest pose is whatever the objects hold
// at this call.
void ClipMixer::bind(Object& root) {
  root_ = Ref<Object>(&root);
  bound_ = true;
  channels_.clear();
  for (auto& pb : playbacks_) bind_playback(pb);
}

void ClipMixer::bind_playback(Playback& pb) {
  Object* root = root_.get();
  pb.channel_of_track.assign(pb.clip->tracks.size(), -1);
  if (!root) return;
  for (size_t t = 0; t < pb.clip->tracks.size(); ++t) {
    const std::string& path = pb.clip->tracks[t].path;
    int found = -1;
    // Tracks with the same path share one channel across clips, which lets `sample` add their
    // poses together. It also keeps the first captured rest pose when a clip is added later, while
    // the object may be mid-animation.
    for (size_t c = 0; c < channels_.size(); ++c)
      if (channels_[c].path == path) found = static_cast<int>(c);
    if (found < 0) {
      Object* target = (path.empty() || path == ".") ? root : root->find_path(path);
      if (!target) {
        if (report_) report_("clip '" + pb.clip->name + "' animates '" + path + "', which is not below this object");
        // The track stays at -1 and `sample` skips it; the clip's other tracks and its events
        // still work.
        continue;
      }
      Channel ch;
      ch.path = path;
      ch.target = Ref<Object>(target);
      ch.rest_position = target->transform().local_position();
      ch.rest_rotation = target->transform().local_rotation();
      ch.rest_scale = target->transform().local_scale();
      channels_.push_back(std::move(ch));
      found = static_cast<int>(channels_.size() - 1);
    }
    pb.channel_of_track[t] = found;
  }
}

// Does nothing to a clip that is already playing, which keeps its time and weight. A clip resting
// at its end is rewound first, or the next `advance` would end it at once.
void ClipMixer::start(Playback& pb) {
  if (pb.playing) return;
  if (at_end(pb.time, pb.speed, pb.wrap, pb.clip->length)) pb.time = pb.speed >= 0.0f ? 0.0 : pb.clip->length;
  pb.playing = true;
  // Lets the first `advance` fire events placed exactly at the starting time.
  pb.fresh = true;
  pb.weight = 0.0f;
  pb.end_pose = false;
}

void ClipMixer::play(int i, bool stop_others) {
  if (stop_others)
    for (int j = 0; j < static_cast<int>(playbacks_.size()); ++j)
      if (j != i) stop(j);
  Playback& pb = playbacks_[i];
  start(pb);
  // Full weight at once; this also cancels a fade-out in progress on this clip.
  pb.weight = pb.target = 1.0f;
  pb.fade_rate = 0.0f;
  pb.stop_when_faded = false;
}

void ClipMixer::stop(int i) {
  Playback& pb = playbacks_[i];
  pb.playing = false;
  pb.time = 0.0;
  pb.weight = pb.target = pb.fade_rate = 0.0f;
  pb.stop_when_faded = pb.fresh = pb.end_pose = false;
}

void ClipMixer::stop_all() {
  for (int i = 0; i < static_cast<int>(playbacks_.size()); ++i) stop(i);
}

void ClipMixer::cross_fade(int i, float duration, bool stop_others) {
  // Written as a negated test so that NaN, like zero or a negative duration, switches at once and
  // never reaches the division.
  if (!(duration > 0.0f)) {
    play(i, stop_others);
    return;
  }
  // Weight change per second: a 0.25 second fade gives 4, so a clip already at half weight fades
  // out in 0.125 seconds.
  const float rate = 1.0f / duration;
  Playback& pb = playbacks_[i];
  start(pb);
  pb.target = 1.0f;
  pb.fade_rate = rate;
  pb.stop_when_faded = false;
  if (!stop_others) return;
  for (int j = 0; j < static_cast<int>(playbacks_.size()); ++j) {
    Playback& other = playbacks_[j];
    if (j == i || !other.playing) continue;
    // A clip that has no weight yet shows nothing to fade, so it stops right away.
    if (other.weight <= 0.0f) {
      stop(j);
      continue;
    }
    other.target = 0.0f;
    other.fade_rate = rate;
    other.stop_when_faded = true;
  }
}

void ClipMixer::fade_all_out(float duration) {
  for (int j = 0; j < static_cast<int>(playbacks_.size()); ++j) {
    Playback& pb = playbacks_[j];
    if (!pb.playing) continue;
    if (!(duration > 0.0f) || pb.weight <= 0.0f) {
      stop(j);
      continue;
    }
    pb.target = 0.0f;
    pb.fade_rate = 1.0f / duration;
    pb.stop_when_faded = true;
  }
}

// Moves to the starting end for the current direction but leaves playing and weight alone; a
// stopped clip stays stopped.
void ClipMixer::restart(int i) {
  Playback& pb = playbacks_[i];
  pb.time = pb.speed >= 0.0f ? 0.0 : pb.clip->length;
  pb.fresh = pb.playing;
  pb.end_pose = false;
}

bool ClipMixer::any_playing() const {
  for (auto& pb : playbacks_)
    if (pb.playing) return true;
  return false;
}

void ClipMixer::set_time(int i, double t) {
  Playback& pb = playbacks_[i];
  // A non-finite time would break the conversion to a pass number in `collect_events`. Jumping
  // fires no events for the span skipped, since `advance` collects from the new time onwards.
  pb.time = std::isfinite(t) ? t : 0.0;
  pb.end_pose = false;
}

double ClipMixer::normalized_time(int i) const {
  const Playback& pb = playbacks_[i];
  // A still pose is always at its end.
  return pb.clip->length > 0.0f ? pb.time / pb.clip->length : 1.0;
}

void ClipMixer::set_normalized_time(int i, double n) { set_time(i, n * playbacks_[i].clip->length); }

// Steps each playing clip in a fixed order: weight, stop after a fade, time, then events. Events
// are only gathered here and run later by `dispatch_events`.
void ClipMixer::advance(double dt) {
  fired_.clear();
  for (int i = 0; i < static_cast<int>(playbacks_.size()); ++i) {
    Playback& pb = playbacks_[i];
    // The end pose lasts until the next `advance`, giving `sample` a chance to write the final
    // pose of a clip that has just ended.
    pb.end_pose = false;
    if (!pb.playing) continue;
    if (pb.weight != pb.target) {
      const float step = pb.fade_rate * static_cast<float>(dt);
      // Clamped so the weight never overshoots: at rate 4 and steps of 0.1 seconds it goes 0, 0.4,
      // 0.8, 1.
      pb.weight = pb.weight < pb.target ? std::min(pb.target, pb.weight + step) : std::max(pb.target, pb.weight - step);
    }
    // Checked before time moves, so a clip that has just faded out fires no events in this step.
    if (pb.stop_when_faded && pb.weight <= 0.0f) {
      stop(i);
      continue;
    }
    const double from = pb.time;
    double to = from + dt * pb.speed;
    const float length = pb.clip->length;
    bool ended = false;
    if (pb.wrap == WrapMode::kOnce) {
      if (pb.speed >= 0.0f && to >= length) {
        // Time lands exactly on the end: 1.9 plus 0.2 in a 2 second clip becomes 2.0, so an event
        // at 2.0 still fires.
        to = length;
        ended = true;
      } else if (pb.speed < 0.0f && to <= 0.0) {
        to = 0.0;
        ended = true;
      }
    }
    collect_events(pb, from, to, pb.fresh);
    pb.fresh = false;
    pb.time = to;
    if (ended) {
      pb.playing = false;
      pb.end_pose = true;
    }
  }
}

void ClipMixer::collect_events(const Playback& pb, double from, double to, bool include_from) {
  const auto& events = pb.clip->events;
  if (events.empty() || (from == to && !include_from)) return;
  const double length = pb.clip->length;
  const bool forward = to >= from;
  // The start of the span is left out and its end included, so an event on the border of two steps
  // fires once: one at 0.4 belongs to the step 0.3 to 0.4, not to 0.4 to 0.5. `include_from` adds
  // the start for a fresh clip.
  auto passed = [&](double p) {
    if (include_from && p == from) return true;
    return forward ? (p > from && p <= to) : (p >= to && p < from);
  };
  auto fire = [&](size_t e) { fired_.push_back({pb.clip, e}); };
  const size_t n = events.size();
  const bool repeats = (pb.wrap == WrapMode::kLoop || pb.wrap == WrapMode::kPingPong) && length > 0.0;
  if (!repeats) {
    // One pass; a still pose fires its events once, when it starts.
    for (size_t k = 0; k < n; ++k) {
      const size_t e = forward ? k : n - 1 - k;
      const double p = length > 0.0 ? events[e].time : from;
      if (passed(p)) fire(e);
    }
    return;
  }
  // Time keeps growing across repeats, and the floor gives the pass, also below zero. With length
  // 0.8, a step from 0.7 to 1.7 covers passes 0 to 2; an event at 0.4 lies at 0.4, 1.2 and 2.0,
  // and only 1.2 fires.
  long long first = static_cast<long long>(std::floor(std::min(from, to) / length));
  long long last = static_cast<long long>(std::floor(std::max(from, to) / length));
  // Bounds the work after a very long step by keeping the passes nearest to where time arrives.
  if (last - first >= kMaxPassesPerAdvance) {
    if (forward) first = last - kMaxPassesPerAdvance + 1;
    else last = first + kMaxPassesPerAdvance - 1;
  }
  const bool ping_pong = pb.wrap == WrapMode::kPingPong;
  for (long long step = 0; step <= last - first; ++step) {
    const long long pass = forward ? first + step : last - step;
    const bool backwards_pass = ping_pong && (pass % 2 != 0);
    const double base = static_cast<double>(pass) * length;
    for (size_t k = 0; k < n; ++k) {
      // Positions rise within a pass in event order, or in reverse order on
      // the backward half of a ping-pong; walk them the way time moves.
      const bool rising = forward != backwards_pass;
      const size_t e = rising ? k : n - 1 - k;
      const double et = events[e].time;
      // A ping-pong turn point belongs to the pass that reaches it.
      if (ping_pong && ((backwards_pass && et >= length) || (!backwards_pass && pass > 0 && et <= 0.0))) continue;
      // Backward passes mirror the event: with length 1, an event at 0.3 lies at 0.3, then 1.7,
      // then 2.3.
      const double p = base + (backwards_pass ? length - et : et);
      if (passed(p)) fire(e);
    }
  }
}

void ClipMixer::sample() {
  bool any = false;
  for (auto& pb : playbacks_) any = any || ((pb.playing || pb.end_pose) && pb.weight > 0.0f);
  // With nothing contributing, the transforms are left as they are and hold their last pose.
  if (!any) return;
  for (auto& ch : channels_) {
    ch.position_weight = ch.rotation_weight = ch.scale_weight = 0.0f;
    ch.position_sum = ch.scale_sum = glm::vec3(0.0f);
    ch.rotation_sum = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
  }
  for (auto& pb : playbacks_) {
    if (!(pb.playing || pb.end_pose) || pb.weight <= 0.0f) continue;
    const MotionClip& clip = *pb.clip;
    const float t = clip.local_time(pb.time, pb.wrap);
    const float w = pb.weight;
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
      const int c = pb.channel_of_track[k];
      if (c < 0) continue;
      Channel& ch = channels_[c];
      const ClipTrack& tr = clip.tracks[k];
      if (!tr.position.empty()) {
        ch.position_sum += w * sample_keys(tr.position, t);
        ch.position_weight += w;
      }
      if (!tr.rotation.empty()) {
        glm::quat q = sample_keys(tr.rotation, t);
        // A quaternion and its negative are the same rotation; matching signs keeps the two from
        // cancelling in the sum.
        if (ch.rotation_weight > 0.0f && glm::dot(ch.rotation_sum, q) < 0.0f) q = -q;
        ch.rotation_sum += q * w;
        ch.rotation_weight += w;
      }
      if (!tr.scale.empty()) {
        ch.scale_sum += w * sample_keys(tr.scale, t);
        ch.scale_weight += w;
      }
    }
  }
  for (auto& ch : channels_) {
    if (ch.position_weight <= 0.0f && ch.rotation_weight <= 0.0f && ch.scale_weight <= 0.0f) continue;
    Object* o = ch.target.get();
    if (!o) continue;
    Transform& tr = o->transform();
    auto finish_vec = [](glm::vec3 sum, float w, const glm::vec3& rest) {
      // Below a total weight of 1 the rest pose fills the remainder: value 6 at weight 0.25 over
      // rest 2 gives 1.5 + 1.5 = 3. From 1 upwards the sum becomes a weighted average.
      if (w < 1.0f) return sum + rest * (1.0f - w);
      return sum / w;
    };
    if (ch.position_weight > 0.0f)
      tr.set_local_position(finish_vec(ch.position_sum, ch.position_weight, ch.rest_position));
    if (ch.scale_weight > 0.0f) tr.set_local_scale(finish_vec(ch.scale_sum, ch.scale_weight, ch.rest_scale));
    if (ch.rotation_weight > 0.0f) {
      glm::quat sum = ch.rotation_sum;
      if (ch.rotation_weight < 1.0f) {
        glm::quat rest = ch.rest_rotation;
        if (glm::dot(sum, rest) < 0.0f) rest = -rest;
        sum += rest * (1.0f - ch.rotation_weight);
      }
      // Normalizing also takes care of total weights above 1, so no division is needed as there is
      // for vectors.
      tr.set_local_rotation(glm::normalize(sum));
    }
  }
}

void ClipMixer::dispatch_events(Object& root, const Component& owner) {
  // Run by index: an operation may play or stop clips, but only advance
  // refills the list.
  const size_t n = fired_.size();
  for (size_t k = 0; k < n && k < fired_.size(); ++k) {
    // Tested before each event because an earlier operation may have deactivated the owner; the
    // remaining events are then dropped.
    if (!owner.active()) break;
    // A copy, so the entry outlives a refill of `fired_` caused by the operation it calls.
    const Fired f = fired_[k];
    const ClipEvent& e = f.clip->events[f.event];
    root.send_message(e.operation, e.arg);
  }
}

}  // namespace hs
