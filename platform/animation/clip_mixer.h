// ClipMixer: the playing state of a set of clips on one object, and the
// blend of them into its children's transforms.
//
// Each clip has a playback: time (which keeps counting across loops, so
// normalized time passes 1, 2, ... on a looping clip), speed, wrap mode and
// weight. Fades move weights at a steady rate on game time. A frame runs
// advance (fades, times, ends, and the events passed), then sample (one
// write per animated child), then dispatch_events. Properties that no
// playing clip animates are left alone; where the playing weights of a
// property sum below 1, the child's pose from binding time fills the rest,
// and above 1 they are scaled down. The clip player and the clip state
// machine components are both built on it. Nothing allocates in a frame
// once clips are bound.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/motion_clip.h"
#include "platform/core/handle.h"

namespace hs {

class Object;
class Component;

class ClipMixer {
 public:
  // Upper bound on the loops one advance walks for events, so an absurd
  // ratio of time step to clip length cannot stall a frame.
  static constexpr long long kMaxPassesPerAdvance = 10000;

  ClipMixer() { fired_.reserve(16); }
  ClipMixer(const ClipMixer&) = delete;
  ClipMixer& operator=(const ClipMixer&) = delete;

  // Receives binding problems (a track path that finds no child).
  void set_reporter(std::function<void(const std::string&)> report) { report_ = std::move(report); }

  // A clip named like one already present replaces it (stopped).
  void add_clip(std::shared_ptr<const MotionClip> clip);
  int find(std::string_view name) const;
  size_t clip_count() const { return playbacks_.size(); }
  const MotionClip& clip(int i) const { return *playbacks_[i].clip; }

  // Resolves every track path below root and takes the children's current
  // poses as the rest pose.
  void bind(Object& root);
  bool bound() const { return bound_; }

  // Full weight at once; with stop_others every other clip stops.
  void play(int i, bool stop_others);
  // Stops and rewinds.
  void stop(int i);
  void stop_all();
  // Fades clip i in to full weight over duration game seconds; with
  // stop_others the others fade out alongside and stop at weight 0.
  void cross_fade(int i, float duration, bool stop_others);
  // Fades every playing clip out to a stop over duration (at once if 0).
  void fade_all_out(float duration);
  // Back to the start (the end when running backwards); events at the
  // start point fire on the next advance.
  void restart(int i);

  bool playing(int i) const { return playbacks_[i].playing; }
  bool any_playing() const;
  double time(int i) const { return playbacks_[i].time; }
  void set_time(int i, double t);
  double normalized_time(int i) const;
  void set_normalized_time(int i, double n);
  float speed(int i) const { return playbacks_[i].speed; }
  void set_speed(int i, float s) { playbacks_[i].speed = s; }
  float weight(int i) const { return playbacks_[i].weight; }
  WrapMode wrap(int i) const { return playbacks_[i].wrap; }
  void set_wrap(int i, WrapMode w) { playbacks_[i].wrap = w; }

  void advance(double dt);
  void sample();
  // Calls the operations of the events collected by the last advance on
  // root's components, in the order they were passed; stops early when
  // owner is switched off by one of them.
  void dispatch_events(Object& root, const Component& owner);
  size_t pending_events() const { return fired_.size(); }

 private:
  struct Playback {
    std::shared_ptr<const MotionClip> clip;
    std::vector<int> channel_of_track;  // -1: unbound
    double time = 0.0;
    float speed = 1.0f;
    WrapMode wrap = WrapMode::kOnce;
    float weight = 0.0f;
    float target = 0.0f;
    float fade_rate = 0.0f;       // weight per game second
    bool playing = false;
    bool stop_when_faded = false;  // fading out to a stop
    bool fresh = false;            // started since the last advance: its start point counts for events
    bool end_pose = false;         // ended in the last advance: sample it once more at its end
  };
  struct Channel {
    std::string path;
    Ref<Object> target;
    glm::vec3 rest_position{0.0f};
    glm::quat rest_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 rest_scale{1.0f};
    glm::vec3 position_sum{0.0f};
    glm::quat rotation_sum{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale_sum{0.0f};
    float position_weight = 0.0f;
    float rotation_weight = 0.0f;
    float scale_weight = 0.0f;
  };
  struct Fired {
    std::shared_ptr<const MotionClip> clip;  // keeps the event alive while it runs
    size_t event = 0;
  };

  void start(Playback& pb);
  void bind_playback(Playback& pb);
  void collect_events(const Playback& pb, double from, double to, bool include_from);

  std::vector<Playback> playbacks_;
  std::vector<Channel> channels_;
  std::vector<Fired> fired_;
  Ref<Object> root_;
  bool bound_ = false;
  std::function<void(const std::string&)> report_;
};

}  // namespace hs
