/*
 * Builds a whole WAVE file in memory, a 44-byte header and then the samples, and hands the
 * finished bytes over to be written in one go.
 */
#include "platform/WavFile.h"

#include "engine/Files.h"

namespace velmora {
namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
    // The lowest byte goes first: 0x1234 in 2 bytes is appended as 0x34, 0x12.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WavBytes(std::span<const std::int16_t> samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // This size leaves out the 8 bytes of "RIFF" and the size itself: 100 samples make 200 data
    // bytes, so 236 here in a 244-byte file.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);  // the format chunk's size
    Put(out, 1, 2);   // PCM
    Put(out, 1, 2);   // mono
    Put(out, static_cast<std::uint32_t>(sampleRate), 4);
    Put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
    Put(out, 2, 2);                                           // bytes per frame
    Put(out, 16, 2);                                          // bits per sample
    out += "data";
    Put(out, dataBytes, 4);
    // Little-endian samples, whatever the machine.
    for (std::int16_t sample : samples) Put(out, static_cast<std::uint16_t>(sample), 2);
    return out;
}

void WriteWav(const std::filesystem::path& file, std::span<const std::int16_t> samples, int sampleRate) {
    engine::WriteFileAtomically(file, WavBytes(samples, sampleRate));
}

}  // namespace velmora
