// SoundSystem: play positions, the global pause and the device mirror.
#include "platform/audio/sound_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/clip_library.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/sound_emitter.h"
#include "platform/audio/sound_listener.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace hs {

// Advances every listed emitter's voices at frame start, then at frame end mirrors them onto
// device sources. The emitters own the play state, and the device only follows it: device_voices
// ties a voice id to the source playing it, and sources whose voice was not seen in the current
// pass are released. Without a device only the mirroring is skipped, so positions still move.
// Emitters and listeners are held by references that can go dead, so they are checked on use and
// swept.
struct SoundSystem::Impl {
  explicit Impl(Engine& e) : engine(e) {}

  Engine& engine;
  std::unique_ptr<SoundDevice> device;
  // Emitters that are switched off stay listed; only dead ones are swept.
  std::vector<Ref<SoundEmitter>> emitters;
  // Kept in step with emitters, so attach can usually spot a repeat without searching the list.
  std::unordered_set<uint32_t> emitter_slots;  // handle indices already listed
  std::vector<Ref<SoundListener>> listeners;   // in switch-on order
  // Indexed by the SoundGroup value, so a further group needs a larger array.
  float group_volumes[2] = {1.0f, 1.0f};
  bool paused = false;
  // Clip names whose load failure has been logged, so each is logged once.
  std::unordered_set<std::string> reported;

  // Device sources by voice id; `serial` is the start the source plays.
  struct DeviceVoice {
    int source = -1;
    uint64_t serial = 0;
    uint64_t seen_frame = 0;
  };
  std::unordered_map<uint64_t, DeviceVoice> device_voices;

  void drop_dead_emitters() {
    std::erase_if(emitters, [&](const Ref<SoundEmitter>& r) {
      if (r) return false;
      // The index is freed along with the entry, because a new emitter may take over the same
      // slot.
      emitter_slots.erase(r.id().index);
      return true;
    });
  }

  SoundListener* hearing() const {
    // Walks from the latest switched on to the earliest, passing over dead or inactive ones.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
      if (SoundListener* l = it->get(); l && l->active()) return l;
    return nullptr;
  }

  void sync_voice(const SoundVoice& v, SoundDevice::VoiceParams params, uint64_t frame) {
    // Returning before seen_frame is set is what lets the sweep in sync_device release a stopped
    // voice's source.
    if (!v.playing || !v.clip) return;
    auto [it, fresh] = device_voices.try_emplace(v.id);
    DeviceVoice& dv = it->second;
    if (dv.source < 0) {
      dv.source = device->acquire();
      if (dv.source < 0) {  // every source busy: this voice stays unheard
        // With no entry left behind, the next frame tries again, and a source won later starts at
        // the voice's current position.
        device_voices.erase(it);
        return;
      }
      fresh = true;
    }
    // A seek changes the serial but not the id, so the voice keeps its source and is restarted at
    // the new time.
    if (fresh || dv.serial != v.start_serial) {
      device->start(dv.source, v.clip, v.time);
      dv.serial = v.start_serial;
    }
    dv.seen_frame = frame;
    // params is this call's own copy, so one voice's volume does not reach the next. Emitter 0.8,
    // group 0.5 and one-shot 0.5 give a gain of 0.2.
    params.gain *= v.volume;
    params.looping = v.looping;
    device->set_params(dv.source, params);
    // At pitch 0 the source is held, matching advance, which adds no time then.
    device->set_running(dv.source, !v.paused && !paused && params.pitch > 0.0f);
  }

  void sync_device() {
    const uint64_t frame = engine.clock().frame_count() + 1;  // never 0, so fresh entries read unseen
    const double scale = engine.clock().time_scale();
    if (SoundListener* l = hearing()) {
      const Transform& t = l->transform();
      device->set_listener(t.position(), t.forward(), t.up(), 1.0f);
    } else {
      // With nobody listening the gain is 0, but the sources keep running and stay in step.
      device->set_listener(glm::vec3(0.0f), {0, 0, 1}, {0, 1, 0}, 0.0f);
    }
    for (auto& ref : emitters) {
      SoundEmitter* e = ref.get();
      // The voices of an inactive emitter go unseen, so the sweep below frees their sources.
      if (!e || !e->active()) continue;
      SoundDevice::VoiceParams p;
      // Fields set from files skip the setters' clamps, so clamp here too.
      const float volume = std::isfinite(e->volume()) ? std::clamp(e->volume(), 0.0f, 1.0f) : 1.0f;
      p.gain = volume * group_volumes[static_cast<int>(e->group())];
      p.pitch = static_cast<float>(e->effective_pitch(scale));
      p.spatial = e->spatial();
      if (p.spatial) p.position = e->transform().position();
      p.min_distance = std::max(e->min_distance(), 0.0f);
      p.max_distance = std::max(e->max_distance(), p.min_distance);
      sync_voice(e->voices_->main, p, frame);
      for (const auto& v : e->voices_->one_shots) sync_voice(v, p, frame);
    }
    // Runs after all voices are synced, since only then is an old frame number proof that a voice
    // is gone.
    for (auto it = device_voices.begin(); it != device_voices.end();) {
      if (it->second.seen_frame == frame) {
        ++it;
        continue;
      }
      device->release(it->second.source);
      it = device_voices.erase(it);
    }
  }
};

SoundSystem::SoundSystem(Engine& engine, SoundOutput output) : impl_(std::make_unique<Impl>(engine)) {
  if (output == SoundOutput::kDefaultDevice) {
    std::string error;
    impl_->device = SoundDevice::open(&error);
    if (!impl_->device) engine.log("sound: " + error + "; the game plays on without sound");
  }
  impl_->paused = engine.audio_paused();
  // Components switched on before the service existed join at once.
  for (SoundEmitter* e : engine.find_all<SoundEmitter>())
    if (e->active()) attach(*e);
  // These join in the order find_all returns them, which stands in for the switch-on order.
  for (SoundListener* l : engine.find_all<SoundListener>())
    if (l->active()) listener_on(*l);
}

SoundSystem::~SoundSystem() = default;

bool SoundSystem::has_device() const { return impl_->device != nullptr; }

std::string SoundSystem::device_name() const { return impl_->device ? impl_->device->name() : std::string(); }

std::shared_ptr<const SoundClip> SoundSystem::clip(std::string_view name) {
  std::string error;
  auto clip = impl_->engine.library<ClipLibrary>().get(impl_->engine.content_root(), name, &error);
  // insert reports true only the first time a name fails; later failures return null quietly.
  if (!clip && impl_->reported.insert(std::string(name)).second) impl_->engine.log(error);
  return clip;
}

float SoundSystem::group_volume(SoundGroup group) const { return impl_->group_volumes[static_cast<int>(group)]; }

void SoundSystem::set_group_volume(SoundGroup group, float volume) {
  if (std::isnan(volume)) return;
  impl_->group_volumes[static_cast<int>(group)] = std::clamp(volume, 0.0f, 1.0f);
}

bool SoundSystem::paused() const { return impl_->paused; }

SoundListener* SoundSystem::listener() const { return impl_->hearing(); }

size_t SoundSystem::device_voice_count() const { return impl_->device_voices.size(); }

void SoundSystem::attach(SoundEmitter& emitter) {
  // An index not yet listed is simply added. If it is taken, the emitter is either listed already,
  // and nothing happens, or it has inherited the slot of a dead one.
  if (impl_->emitter_slots.insert(emitter.handle_id().index).second) impl_->emitters.push_back(Ref<SoundEmitter>(&emitter));
  else if (std::none_of(impl_->emitters.begin(), impl_->emitters.end(),
                        [&](const Ref<SoundEmitter>& r) { return r.get() == &emitter; })) {
    // The slot's earlier owner died and was not swept yet.
    impl_->drop_dead_emitters();
    // The sweep has freed the index, so this second call adds the emitter.
    attach(emitter);
  }
}

void SoundSystem::listener_on(SoundListener& listener) {
  // Removing it first keeps a listener from being listed twice and moves it to the end, where it
  // is heard first.
  listener_off(listener);
  impl_->listeners.push_back(Ref<SoundListener>(&listener));
}

void SoundSystem::listener_off(SoundListener& listener) {
  std::erase_if(impl_->listeners, [&](const Ref<SoundListener>& r) { return !r || r.get() == &listener; });
}

void SoundSystem::on_frame_start() {
  Impl& s = *impl_;
  s.paused = s.engine.audio_paused();
  s.drop_dead_emitters();
  // Positions stand still during the pause, while the voices keep their own playing and paused
  // flags.
  if (s.paused) return;
  const Clock& clock = s.engine.clock();
  // Real time is passed in; the time scale acts only through the pitch of emitters that follow it.
  for (auto& ref : s.emitters)
    if (SoundEmitter* e = ref.get()) e->advance(clock.real_delta(), clock.time_scale(), clock.frame_count());
}

void SoundSystem::on_frame_end() {
  Impl& s = *impl_;
  // A pause switched during the frame holds the device at once.
  s.paused = s.engine.audio_paused();
  if (s.device) s.sync_device();
}

void SoundSystem::on_scene_activated(Scene&) {
  impl_->drop_dead_emitters();
  // Buffers whose clip is held elsewhere or still set on a source are kept until a later
  // activation.
  if (impl_->device) impl_->device->drop_unused_buffers();
}

}  // namespace hs
