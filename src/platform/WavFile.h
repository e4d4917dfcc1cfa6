#pragma once
// 16-bit mono PCM in a RIFF WAVE file: what the speech synthesiser makes,
// written so any player (and the tests) can open it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace velmora {

// The whole file's bytes.
std::string WavBytes(std::span<const std::int16_t> samples, int sampleRate);
// Writes the file atomically; engine::FileWriteError when it can't.
void WriteWav(const std::filesystem::path& file, std::span<const std::int16_t> samples, int sampleRate);

}  // namespace velmora
