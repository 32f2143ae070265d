// WAV writing for the sound generator: float samples in -1..1 become
// 16-bit PCM mono, rounded to nearest and clipped, in a plain 44-byte
// RIFF header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hs::soundgen {

std::vector<uint8_t> encode_wav(const std::vector<float>& samples, int sample_rate);
// Writes the file; returns "" or the reason it could not.
std::string write_wav(const std::filesystem::path& file, const std::vector<float>& samples, int sample_rate);

}  // namespace hs::soundgen
