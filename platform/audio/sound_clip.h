// SoundClip: decoded 16-bit PCM samples (mono or stereo), immutable once
// made and shared by every source that plays them.
//
// Clips come from 16-bit PCM WAV files (read through SDL's WAV reader after
// our own header check, so bad files get a plain reason instead of a crash)
// or from samples made in code. The sound system uploads a clip to the
// device the first time it is played; the clip itself knows no device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hs {

class SoundClip {
 public:
  static constexpr int kMaxSampleRate = 192000;

  // Interleaved samples; frames = samples / channels. Returns nullptr and
  // sets *error when the layout is unusable (no samples, 0 or >2 channels,
  // a rate outside 1..kMaxSampleRate, a partial last frame).
  static std::shared_ptr<const SoundClip> from_samples(std::string name, int sample_rate, int channels,
                                                       std::vector<int16_t> samples, std::string* error = nullptr);
  // A WAV file's bytes; `name` only labels the clip and its errors.
  static std::shared_ptr<const SoundClip> from_wav_bytes(std::string name, std::span<const uint8_t> bytes,
                                                         std::string* error = nullptr);
  static std::shared_ptr<const SoundClip> load_wav(const std::filesystem::path& file, std::string* error = nullptr);

  const std::string& name() const { return name_; }
  int sample_rate() const { return sample_rate_; }
  int channels() const { return channels_; }
  size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
  double length_seconds() const { return static_cast<double>(frames()) / sample_rate_; }
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  SoundClip() = default;
  std::string name_;
  int sample_rate_ = 0;
  int channels_ = 1;
  std::vector<int16_t> samples_;
};

}  // namespace hs
