// SoundDevice: OpenAL Soft device, context, source pool and clip buffers.
#include "platform/audio/sound_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <cstdlib>

#include <unordered_map>
#include <vector>

namespace hs {
namespace {

// Our +Z forward, +X right frame is left-handed; OpenAL's is right-handed.
glm::vec3 to_al(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// Without a sound card, ALSA and OpenAL Soft each print their own lines of
// complaint before the sound system's one clear notice. OpenAL Soft reads
// its log level from the environment (a level the user set is kept, for
// debugging); ALSA takes an error handler, set through the same copy of
// the library that OpenAL Soft loads, so the game needs no ALSA of its own.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

void quiet_sound_libraries() {
#ifdef __EMSCRIPTEN__
  // A browser's OpenAL is Web Audio: no ALSA to quieten.
  return;
#endif
  setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY)) {
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsa_says_nothing);
    // Kept open: OpenAL Soft's own dlopen shares this copy and its handler.
  }
}

}  // namespace

struct SoundDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  struct Source {
    ALuint id = 0;
    bool busy = false;
    bool started = false;  // has been told to play since its last start
    const SoundClip* clip = nullptr;
  };
  std::vector<Source> sources;
  struct Buffer {
    std::shared_ptr<const SoundClip> clip;
    ALuint id = 0;
  };
  std::unordered_map<const SoundClip*, Buffer> buffers;

  ALuint buffer_for(const std::shared_ptr<const SoundClip>& clip) {
    if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.id;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, clip->samples().data(), static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)),
                 clip->sample_rate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers.emplace(clip.get(), Buffer{clip, id});
    return id;
  }
};

std::unique_ptr<SoundDevice> SoundDevice::open(std::string* error) {
  quiet_sound_libraries();
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    if (error) *error = "no audio output device could be opened";
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    if (impl->context) alcDestroyContext(impl->context);
    alcCloseDevice(impl->device);
    if (error) *error = "the audio device gave no playback context";
    return nullptr;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(0.0f);
  std::unique_ptr<SoundDevice> d(new SoundDevice(std::move(impl)));
  const ALCchar* name = alcGetString(d->impl_->device, ALC_DEVICE_SPECIFIER);
  d->name_ = name ? name : "";
  return d;
}

SoundDevice::SoundDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SoundDevice::~SoundDevice() {
  alcMakeContextCurrent(impl_->context);
  for (auto& s : impl_->sources) {
    alSourceStop(s.id);
    alSourcei(s.id, AL_BUFFER, 0);
    alDeleteSources(1, &s.id);
  }
  for (auto& [clip, b] : impl_->buffers) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(impl_->context);
  alcCloseDevice(impl_->device);
}

int SoundDevice::acquire() {
  auto& sources = impl_->sources;
  for (size_t i = 0; i < sources.size(); ++i)
    if (!sources[i].busy) {
      sources[i].busy = true;
      return static_cast<int>(i);
    }
  if (sources.size() >= static_cast<size_t>(kMaxSources)) return -1;
  ALuint id = 0;
  alGetError();
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) return -1;
  sources.push_back({id, true, false, nullptr});
  return static_cast<int>(sources.size() - 1);
}

void SoundDevice::release(int source) {
  auto& s = impl_->sources.at(static_cast<size_t>(source));
  alSourceStop(s.id);
  alSourcei(s.id, AL_BUFFER, 0);
  s = {s.id, false, false, nullptr};
}

void SoundDevice::start(int source, const std::shared_ptr<const SoundClip>& clip, double time) {
  auto& s = impl_->sources.at(static_cast<size_t>(source));
  alSourceStop(s.id);
  if (s.clip != clip.get()) {
    alSourcei(s.id, AL_BUFFER, 0);
    const ALuint buffer = impl_->buffer_for(clip);
    alSourcei(s.id, AL_BUFFER, static_cast<ALint>(buffer));
    s.clip = buffer ? clip.get() : nullptr;
  }
  alSourceRewind(s.id);
  // A rewound source keeps an offset set before it first plays.
  alSourcef(s.id, AL_SEC_OFFSET, static_cast<ALfloat>(time));
  s.started = false;
}

void SoundDevice::set_params(int source, const VoiceParams& p) {
  const ALuint id = impl_->sources.at(static_cast<size_t>(source)).id;
  alSourcef(id, AL_GAIN, p.gain);
  alSourcef(id, AL_PITCH, p.pitch);
  alSourcei(id, AL_LOOPING, p.looping ? AL_TRUE : AL_FALSE);
  if (p.spatial) {
    const glm::vec3 at = to_al(p.position);
    alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(id, AL_POSITION, at.x, at.y, at.z);
    alSourcef(id, AL_REFERENCE_DISTANCE, p.min_distance);
    alSourcef(id, AL_MAX_DISTANCE, p.max_distance);
    alSourcef(id, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
  }
}

void SoundDevice::set_running(int source, bool running) {
  auto& s = impl_->sources.at(static_cast<size_t>(source));
  if (!s.clip) return;
  ALint state = AL_INITIAL;
  alGetSourcei(s.id, AL_SOURCE_STATE, &state);
  if (running) {
    // Stopped after it was started means the clip ran out: leave it so.
    if (state == AL_INITIAL || state == AL_PAUSED || (state == AL_STOPPED && !s.started)) alSourcePlay(s.id);
    s.started = true;
  } else if (state == AL_PLAYING) {
    alSourcePause(s.id);
  }
}

double SoundDevice::offset(int source) const {
  ALfloat t = 0.0f;
  alGetSourcef(impl_->sources.at(static_cast<size_t>(source)).id, AL_SEC_OFFSET, &t);
  return t;
}

void SoundDevice::set_listener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up, float gain) {
  const glm::vec3 p = to_al(position);
  const glm::vec3 f = to_al(forward);
  const glm::vec3 u = to_al(up);
  const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, gain);
}

void SoundDevice::drop_unused_buffers() {
  for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
    bool in_use = it->second.clip.use_count() > 1;
    for (auto& s : impl_->sources) in_use = in_use || s.clip == it->first;
    if (in_use) {
      ++it;
      continue;
    }
    alDeleteBuffers(1, &it->second.id);
    it = impl_->buffers.erase(it);
  }
}

size_t SoundDevice::buffer_count() const { return impl_->buffers.size(); }

}  // namespace hs
