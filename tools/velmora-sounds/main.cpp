// velmora-sounds: synthesises the game's sound effects and its two music loops
// as WAV files (16-bit PCM, mono, 44.1 kHz), so the repository carries no
// recorded audio. Run at build time:
//   velmora-sounds <output folder>
// writes <output folder>/Sounds/<Effect>.wav and Sounds/Music/{mission,castle}_ost.wav.
// The output is the same on every run (the noise is seeded).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An integer, so a division needs a double on one side to keep its fraction.
constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

// A mono buffer of samples in -1..1. A looping buffer wraps what is written
// past its end to its start, so a note's tail carries into the next repeat.
struct Buffer {
    // Starts as silence. Voices are summed here without a limit and may pass 1 for a while; Finish
    // brings the total back into range.
    std::vector<float> samples;
    bool wrap = false;

    Buffer(double seconds, bool loops) : samples(static_cast<std::size_t>(seconds * kRate)), wrap(loops) {}

    // A plain buffer drops what falls outside it, so an effect may schedule a tail longer than
    // itself. A looping buffer must hold at least one sample, because its length is the divisor.
    void Add(long index, float value) {
        const long n = static_cast<long>(samples.size());
        if (wrap) {
            index %= n;
            // The remainder keeps the sign of the index in C++. With 100 samples, 103 becomes 3,
            // while -5 stays -5 and needs the added 100 to become 95.
            if (index < 0) index += n;
        } else if (index < 0 || index >= n) {
            return;
        }
        samples[static_cast<std::size_t>(index)] += value;
    }
    double Seconds() const { return static_cast<double>(samples.size()) / kRate; }
};

// Deterministic noise, so every build writes the same files.
class Noise {
public:
    // A state of 0 would stay 0 through the shifts and give a constant instead of noise, so seed 0
    // is replaced by 1.
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 1u) {}
    // One xorshift step on 32 bits. The state runs from 1 to 2^32 - 1, and dividing by 2^31 and
    // taking away 1 maps it to -1..1: a state of 2^31 gives 0.
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t _state;
};

enum class Wave { Sine, Triangle, Square, Saw, Bell };

// Takes the phase in radians and returns roughly -1..1 for each shape, so that Tone::amplitude
// means about the same for all of them.
double Oscillator(Wave wave, double phase) {
    const double s = std::sin(phase);
    switch (wave) {
        case Wave::Sine:
            return s;
        case Wave::Triangle:
            // asin undoes the sine into straight ramps between -pi/2 and pi/2, and the factor 2/pi
            // stretches these to -1..1.
            return std::asin(s) * 2.0 / std::numbers::pi;
        case Wave::Square:
            return std::tanh(4.0 * s) * 0.8;  // rounded edges: no harsh aliasing
        case Wave::Saw: {
            double v = 0;
            // Adds the first six harmonics of a sawtooth, each at 1/k of the level with
            // alternating sign. Their sum peaks near 1.62, so 0.55 brings it to about 0.89.
            // Stopping at six keeps the overtones low: a note at 349 Hz reaches about 2.1 kHz.
            for (int k = 1; k <= 6; ++k) v += std::sin(phase * k) / k * (k % 2 ? 1 : -1);
            return v * 0.55;
        }
        case Wave::Bell:
            // The weights add up to 1, so the sum stays in -1..1. The ratios 2.76 and 5.4 are not
            // whole numbers, which gives the metallic ring and also means the shape does not
            // repeat every 2 pi.
            return 0.6 * s + 0.25 * std::sin(phase * 2.76) + 0.15 * std::sin(phase * 5.4);
    }
    return s;
}

// Times are in seconds. The release lies inside the note's duration, not after it, and a decay of
// 0 holds the level until then.
struct Envelope {
    double attack = 0.005;
    double release = 0.1;  // exponential-ish fall over the note's end
    double decay = 0.0;    // > 0: the level falls by e every `decay` seconds after the attack
};

// Attack, decay and release are multiplied, so they may overlap in a short note. With an attack of
// 0 the first test is false at t = 0 and nothing is divided by it.
double Level(const Envelope& env, double t, double duration) {
    double level = t < env.attack ? t / env.attack : 1.0;
    if (env.decay > 0 && t > env.attack) level *= std::exp(-(t - env.attack) / env.decay);
    const double untilEnd = duration - t;
    // A straight fall to 0. In a note of 0.2 s with a release of 0.1 s, t = 0.15 leaves 0.05 s and
    // so half the level.
    if (untilEnd < env.release) level *= std::max(0.0, untilEnd / env.release);
    return level;
}

// Times are in seconds and frequencies in Hz. The calls below use designated initialisers, which
// must follow the declaration order, so moving a field here, in Envelope or in Hiss breaks them.
struct Tone {
    double start = 0;
    double duration = 0.2;
    double frequency = 440;
    double endFrequency = 0;  // > 0: glides there over the note
    double amplitude = 0.3;
    Wave wave = Wave::Sine;
    Envelope envelope;
    double vibratoDepth = 0;  // in semitones
    double vibratoRate = 5;
};

// Mixes one note into the buffer, on top of what is there. Calls can come in any order, apart from
// AddEcho, which repeats only what was added before it.
void AddTone(Buffer& out, const Tone& tone) {
    const long first = static_cast<long>(tone.start * kRate);
    const long count = static_cast<long>(tone.duration * kRate);
    // Summed up step by step instead of computed as f * t, so the wave stays continuous while a
    // glide or vibrato changes the frequency. It isn't wrapped at 2 pi, since the Bell shape would
    // jump there.
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double f = tone.frequency;
        // The glide moves by equal ratios, which the ear hears as a steady slide. Half way from
        // 420 to 880 Hz it stands at about 608, not 650. The start frequency must be above 0.
        if (tone.endFrequency > 0) f = tone.frequency * std::pow(tone.endFrequency / tone.frequency, t / tone.duration);
        // Twelve semitones double the frequency, so a depth of 0.15 swings it by about 0.9 %
        // either way.
        if (tone.vibratoDepth > 0) f *= std::pow(2.0, tone.vibratoDepth / 12.0 * std::sin(kTau * tone.vibratoRate * t));
        phase += kTau * f / kRate;
        out.Add(first + i, static_cast<float>(tone.amplitude * Level(tone.envelope, t, tone.duration) *
                                              Oscillator(tone.wave, phase)));
    }
}

// A burst of filtered noise. Two bursts with the same seed draw the same noise, so hits that
// should differ need different seeds.
struct Hiss {
    double start = 0;
    double duration = 0.2;
    double amplitude = 0.3;
    double brightness = 0.3;    // one-pole low-pass coefficient at the start, 0..1
    double endBrightness = -1;  // ≥ 0: sweeps there
    Envelope envelope;
    std::uint32_t seed = 7;
};

// Runs the noise through two equal low-pass filters in series. Brightness must stay in 0..1: near
// 0 hardly anything passes, and at 1 the noise passes unfiltered.
void AddHiss(Buffer& out, const Hiss& hiss) {
    Noise noise(hiss.seed);
    const long first = static_cast<long>(hiss.start * kRate);
    const long count = static_cast<long>(hiss.duration * kRate);
    double low = 0, lower = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double k = hiss.brightness;
        if (hiss.endBrightness >= 0) k += (hiss.endBrightness - hiss.brightness) * t / hiss.duration;
        // Each filter moves its value by the share k towards its input, the second one following
        // the first. With k = 0.5, starting from 0, a noise value of 1 gives low 0.5 and lower
        // 0.25. The factor 2.5 below makes up for level lost here.
        low += k * (noise.Next() - low);
        lower += k * (low - lower);
        out.Add(first + i, static_cast<float>(hiss.amplitude * 2.5 * Level(hiss.envelope, t, hiss.duration) * lower));
    }
}

// A soft echo; on a looping buffer the echoes of the end land on the start.
void AddEcho(Buffer& out, double delay, double feedback, int repeats) {
    // The echoes are taken from a copy. Reading the buffer while adding to it would echo the
    // echoes again and make the result depend on the loop order.
    const auto dry = out.samples;
    const long d = static_cast<long>(delay * kRate);
    double gain = feedback;
    // Repeat r comes r delays later at feedback to the power r: with 0.3 the gains are 0.3, 0.09
    // and 0.027.
    for (int r = 1; r <= repeats; ++r, gain *= feedback) {
        for (std::size_t i = 0; i < dry.size(); ++i)
            out.Add(static_cast<long>(i) + d * r, static_cast<float>(dry[i] * gain));
    }
}

// Turns a note number into Hz. Note 69 is 440, 12 more doubles it (81 is 880), and 60 is about
// 261.6.
double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Scales the peak to `peak` and rounds off anything that would clip.
std::vector<std::int16_t> Finish(const Buffer& buffer, float peak = 0.85f) {
    float max = 0.0f;
    for (float s : buffer.samples) max = std::max(max, std::abs(s));
    // A silent buffer keeps a gain of 1 instead of dividing by 0.
    const float gain = max > 0 ? peak / max : 1.0f;
    std::vector<std::int16_t> pcm(buffer.samples.size());
    // An effect ends on silence, whatever tail was cut, so it never clicks.
    const std::size_t fade = buffer.wrap ? 0 : std::min<std::size_t>(pcm.size(), kRate / 40);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // tanh bends the loud parts more than the quiet ones, and dividing by tanh(1.1) keeps 1 at
        // 1. The curve also lifts the levels below 1: a peak scaled to 0.85 leaves here at about
        // 0.92, and 0.6 at about 0.72.
        float s = std::tanh(buffer.samples[i] * gain * 1.1f) / std::tanh(1.1f);
        // Counts the samples left, this one included. The fade covers 1102 samples at most (1/40
        // s), starting at 1101/1102 and ending at exactly 0 on the last one. For a loop fade is 0,
        // which left never reaches, so its seam is untouched and nothing is divided by 0.
        if (const std::size_t left = pcm.size() - i; left <= fade) s *= static_cast<float>(left - 1) / fade;
        // Scaling by 32767 on both sides keeps the result symmetric and inside 16 bits.
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

// Writes the lowest byte first whatever the machine's own byte order, as WAV requires. 44100 is
// 0xAC44 and goes out in four bytes as 44 AC 00 00.
void WriteLittleEndian(std::ostream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes a 44-byte header followed by the samples. False means the file couldn't be opened or
// fully written; in the second case a partial file may remain.
bool WriteWav(const fs::path& file, const std::vector<std::int16_t>& pcm) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44 header bytes less 8, plus
    // the data.
    WriteLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    WriteLittleEndian(out, 16, 4);  // format chunk size
    WriteLittleEndian(out, 1, 2);   // PCM
    WriteLittleEndian(out, 1, 2);   // mono
    WriteLittleEndian(out, kRate, 4);
    WriteLittleEndian(out, kRate * 2, 4);  // bytes per second
    WriteLittleEndian(out, 2, 2);          // block align
    WriteLittleEndian(out, 16, 2);         // bits per sample
    out.write("data", 4);
    WriteLittleEndian(out, dataBytes, 4);
    // Going through uint16_t keeps the bit pattern of a negative sample: -1 becomes 0xFFFF.
    for (std::int16_t s : pcm) WriteLittleEndian(out, static_cast<std::uint16_t>(s), 2);
    // Flushed before the test, because a full disk may show only when buffered data is written,
    // and the destructor would hide that failure.
    return static_cast<bool>(out.flush());
}

// ---- Effects -------------------------------------------------------------

Buffer WindowOpen() {
    // The last tone ends at 0.30 s, just inside the buffer. Rising pitch and rising brightness
    // together make the opening gesture.
    Buffer b(0.32, false);
    AddTone(b, {.duration = 0.22,
                .frequency = 420,
                .endFrequency = 880,
                .amplitude = 0.35,
                .wave = Wave::Triangle,
                .envelope = {.attack = 0.01, .release = 0.12}});
    // Starts at twice the first tone's 420 Hz but 50 ms later and much softer, so it colours the
    // sweep instead of sounding as a second note.
    AddTone(b, {.start = 0.05,
                .duration = 0.25,
                .frequency = 840,
                .endFrequency = 1320,
                .amplitude = 0.12,
                .envelope = {.attack = 0.02, .release = 0.15}});
    AddHiss(b, {.duration = 0.2,
                .amplitude = 0.08,
                .brightness = 0.1,
                .endBrightness = 0.5,
                .envelope = {.attack = 0.05, .release = 0.12}});
    return b;
}

// The counterpart of WindowOpen: pitch and brightness fall, and a low thud closes it.
Buffer WindowClose() {
    Buffer b(0.28, false);
    AddTone(b, {.duration = 0.2,
                .frequency = 880,
                .endFrequency = 380,
                .amplitude = 0.33,
                .wave = Wave::Triangle,
                .envelope = {.attack = 0.005, .release = 0.1}});
    AddHiss(b, {.duration = 0.16,
                .amplitude = 0.08,
                .brightness = 0.5,
                .endBrightness = 0.08,
                .envelope = {.attack = 0.01, .release = 0.1}});
    // The thud comes in while the sweep fades out. It leaves the release at the default 0.1 s,
    // longer than its own 0.09 s, so it is already fading from its first sample.
    AddTone(b, {.start = 0.17,
                .duration = 0.09,
                .frequency = 180,
                .endFrequency = 90,
                .amplitude = 0.25,
                .envelope = {.attack = 0.002, .decay = 0.03}});
    return b;
}

// Noise alone. The slow attack and the brightness climbing from 0.04 to 0.35 make it swell like a
// swish instead of hitting.
Buffer CardMove() {
    Buffer b(0.3, false);
    AddHiss(b, {.duration = 0.28,
                .amplitude = 0.5,
                .brightness = 0.04,
                .endBrightness = 0.35,
                .envelope = {.attack = 0.08, .release = 0.15},
                .seed = 11});
    return b;
}

// Brightness runs the other way from CardMove and the sound is shorter. The low tone at 0.12 s
// marks the card's landing.
Buffer CardMoveBack() {
    Buffer b(0.22, false);
    AddHiss(b, {.duration = 0.2,
                .amplitude = 0.45,
                .brightness = 0.3,
                .endBrightness = 0.03,
                .envelope = {.attack = 0.02, .release = 0.12},
                .seed = 13});
    AddTone(b, {.start = 0.12,
                .duration = 0.08,
                .frequency = 160,
                .endFrequency = 110,
                .amplitude = 0.15,
                .envelope = {.attack = 0.003, .decay = 0.03}});
    return b;
}

// Two short noise hits 90 ms apart, each with its own seed so that the second isn't a copy of the
// first. The high tick starts together with the second.
Buffer CardRotate() {
    Buffer b(0.25, false);
    AddHiss(b, {.duration = 0.12,
                .amplitude = 0.4,
                .brightness = 0.6,
                .endBrightness = 0.1,
                .envelope = {.attack = 0.002, .decay = 0.04},
                .seed = 17});
    AddHiss(b, {.start = 0.09,
                .duration = 0.12,
                .amplitude = 0.35,
                .brightness = 0.5,
                .endBrightness = 0.1,
                .envelope = {.attack = 0.002, .decay = 0.035},
                .seed = 19});
    AddTone(b, {.start = 0.09,
                .duration = 0.1,
                .frequency = 1400,
                .endFrequency = 900,
                .amplitude = 0.06,
                .envelope = {.attack = 0.001, .decay = 0.025}});
    return b;
}

// The shortest effect: a decay of 18 ms leaves about 2 % of the noise by the end of its 70 ms, so
// quick repeats stay separate.
Buffer CardDistribute() {
    Buffer b(0.14, false);
    AddHiss(b, {.duration = 0.07,
                .amplitude = 0.5,
                .brightness = 0.7,
                .endBrightness = 0.2,
                .envelope = {.attack = 0.001, .decay = 0.018},
                .seed = 23});
    AddTone(b, {.duration = 0.12,
                .frequency = 220,
                .endFrequency = 120,
                .amplitude = 0.3,
                .envelope = {.attack = 0.001, .decay = 0.03}});
    return b;
}

Buffer MissionWin() {
    Buffer b(1.8, false);
    // C, E, G and the C above, a rising C major chord.
    const double notes[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
        // Starts at 0, 0.12, 0.24 and 0.36 s. The last note is held for 1.3 s and is the only one
        // with vibrato.
        const double start = i * 0.12;
        const double length = i == 3 ? 1.3 : 0.3;
        AddTone(b, {.start = start,
                    .duration = length,
                    .frequency = Midi(notes[i]),
                    .amplitude = 0.25,
                    .wave = Wave::Square,
                    .envelope = {.attack = 0.01, .release = 0.2, .decay = i == 3 ? 0.6 : 0.2},
                    .vibratoDepth = i == 3 ? 0.15 : 0});
        AddTone(b, {.start = start,
                    .duration = length,
                    .frequency = Midi(notes[i] + 12),
                    .amplitude = 0.1,
                    .wave = Wave::Bell,
                    .envelope = {.attack = 0.005, .release = 0.2, .decay = 0.3}});
    }
    // C, G and E enter at 0.36 s with the held top note and end at 1.76 s, just inside the 1.8 s
    // buffer.
    for (double n : {48.0, 55.0, 64.0}) {
        AddTone(b, {.start = 0.36,
                    .duration = 1.4,
                    .frequency = Midi(n),
                    .amplitude = 0.12,
                    .wave = Wave::Saw,
                    .envelope = {.attack = 0.05, .release = 0.5, .decay = 0.8}});
    }
    // Added last so that it repeats every voice above. Echoes past 1.8 s are dropped by Add.
    AddEcho(b, 0.11, 0.3, 3);
    return b;
}

Buffer MissionFail() {
    Buffer b(1.9, false);
    // Four falling semitones, played an octave lower than written here. Each of the first three
    // lasts 0.32 s against a step of 0.28 s, so it overlaps the next by 40 ms.
    const double notes[] = {64, 63, 62, 61};
    for (int i = 0; i < 4; ++i) {
        const double start = i * 0.28;
        // The last note starts at 0.84 s and would end at 1.94 s. The buffer stops at 1.9 s, when
        // its release has nearly run out, and Finish brings the cut to silence.
        const double length = i == 3 ? 1.1 : 0.32;
        AddTone(b, {.start = start,
                    .duration = length,
                    .frequency = Midi(notes[i] - 12),
                    .amplitude = 0.3,
                    .wave = Wave::Saw,
                    .envelope = {.attack = 0.02, .release = 0.25, .decay = i == 3 ? 0.7 : 0.3},
                    .vibratoDepth = i == 3 ? 0.3 : 0.05,
                    .vibratoRate = 4});
    }
    // Lies an octave below the last falling note (49 - 12 = 37) and starts with it, as does the
    // noise hit, so the end lands with weight.
    AddTone(b, {.start = 0.84,
                .duration = 1.0,
                .frequency = Midi(37),
                .amplitude = 0.3,
                .envelope = {.attack = 0.01, .release = 0.4, .decay = 0.5}});
    AddHiss(b, {.start = 0.84,
                .duration = 0.4,
                .amplitude = 0.15,
                .brightness = 0.08,
                .envelope = {.attack = 0.002, .decay = 0.12},
                .seed = 29});
    AddEcho(b, 0.17, 0.25, 2);
    return b;
}

Buffer BoosterUse() {
    Buffer b(1.1, false);
    // An A major chord climbing two octaves. The notes start 60 ms apart but last 0.6 s each, so
    // all six ring together for a while.
    const double notes[] = {69, 73, 76, 81, 85, 88};
    for (int i = 0; i < 6; ++i) {
        AddTone(b, {.start = i * 0.06,
                    .duration = 0.6,
                    .frequency = Midi(notes[i]),
                    .amplitude = 0.16,
                    .wave = Wave::Bell,
                    .envelope = {.attack = 0.003, .release = 0.2, .decay = 0.25},
                    .vibratoDepth = 0.1,
                    .vibratoRate = 7});
    }
    // Runs from the start beneath the notes and brightens as they climb; the slow attack hides its
    // entry.
    AddHiss(b, {.duration = 0.7,
                .amplitude = 0.07,
                .brightness = 0.2,
                .endBrightness = 0.9,
                .envelope = {.attack = 0.2, .release = 0.3},
                .seed = 31});
    AddEcho(b, 0.09, 0.35, 3);
    return b;
}

Buffer Purchase() {
    Buffer b(0.55, false);
    AddTone(b, {.duration = 0.09,
                .frequency = Midi(83),
                .amplitude = 0.22,
                .wave = Wave::Square,
                .envelope = {.attack = 0.002, .release = 0.02}});
    // A fourth above the first note. It starts 10 ms before that one ends, so there is no gap
    // between them.
    AddTone(b, {.start = 0.08,
                .duration = 0.42,
                .frequency = Midi(88),
                .amplitude = 0.22,
                .wave = Wave::Square,
                .envelope = {.attack = 0.002, .release = 0.2, .decay = 0.15}});
    // Doubles the second note an octave higher, softly, for a coin-like ring.
    AddTone(b, {.start = 0.08,
                .duration = 0.42,
                .frequency = Midi(100),
                .amplitude = 0.06,
                .wave = Wave::Bell,
                .envelope = {.attack = 0.002, .release = 0.2, .decay = 0.1}});
    return b;
}

Buffer Construction() {
    Buffer b(1.6, false);
    for (int i = 0; i < 3; ++i) {
        // Three hammer blows at 0, 0.22 and 0.44 s. Each is a falling thump, a burst of noise and
        // a metal ring.
        const double start = i * 0.22;
        AddTone(b, {.start = start,
                    .duration = 0.18,
                    .frequency = 150,
                    .endFrequency = 70,
                    .amplitude = 0.45,
                    .envelope = {.attack = 0.001, .decay = 0.05}});
        // The seed moves on with each blow (37, 38, 39), and the ring below drops from 2100 to
        // 1950 and 1800 Hz, so the blows don't sound alike.
        AddHiss(b, {.start = start,
                    .duration = 0.1,
                    .amplitude = 0.35,
                    .brightness = 0.5,
                    .endBrightness = 0.1,
                    .envelope = {.attack = 0.001, .decay = 0.025},
                    .seed = 37u + static_cast<std::uint32_t>(i)});
        AddTone(b, {.start = start,
                    .duration = 0.12,
                    .frequency = 2100.0 - 150.0 * i,
                    .amplitude = 0.05,
                    .wave = Wave::Bell,
                    .envelope = {.attack = 0.001, .decay = 0.03}});
    }
    // A G major chord that waits until the last blow has ended at 0.62 s.
    for (double n : {55.0, 59.0, 62.0, 67.0}) {
        AddTone(b, {.start = 0.7,
                    .duration = 0.85,
                    .frequency = Midi(n),
                    .amplitude = 0.14,
                    .wave = Wave::Triangle,
                    .envelope = {.attack = 0.03, .release = 0.35, .decay = 0.6}});
    }
    AddEcho(b, 0.13, 0.25, 2);
    return b;
}

// ---- Music ---------------------------------------------------------------

struct Chord {
    double root;                // bass note
    std::vector<double> tones;  // chord notes for pads and arpeggios
};

// A sine falling from 120 to 42 Hz, so most of its punch sits in the first moments. The time is in
// seconds from the start of the buffer.
void AddKick(Buffer& b, double at, double amplitude) {
    AddTone(b, {.start = at,
                .duration = 0.3,
                .frequency = 120,
                .endFrequency = 42,
                .amplitude = amplitude,
                .envelope = {.attack = 0.002, .decay = 0.09}});
}

// Dark and driving: A minor at 100 beats a minute, eight bars.
Buffer MissionOst() {
    // A beat is 0.6 s and a bar 2.4 s, so the eight chords make a loop of 19.2 s.
    const double beat = 60.0 / 100.0;
    const double bar = 4 * beat;
    const std::vector<Chord> chords = {
        {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}, {40, {56, 59, 64}},
        {45, {57, 60, 64}}, {38, {57, 62, 65}}, {40, {56, 59, 64}}, {45, {57, 60, 64}},
    };
    // The length must be exactly a whole number of bars for the loop to keep time. It follows the
    // chord list, while the motif below is fixed at 32 beats, so the two have to change together.
    Buffer b(bar * static_cast<double>(chords.size()), true);
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const double t0 = static_cast<double>(c) * bar;
        const Chord& chord = chords[c];
        for (double n : chord.tones) {
            // Each pad runs 0.3 s into the next bar, so the chords blend. The pad of the last bar
            // wraps round into the first.
            AddTone(b, {.start = t0,
                        .duration = bar + 0.3,
                        .frequency = Midi(n),
                        .amplitude = 0.06,
                        .wave = Wave::Saw,
                        .envelope = {.attack = 0.4, .release = 0.5},
                        .vibratoDepth = 0.06,
                        .vibratoRate = 3});
        }
        for (int e = 0; e < 8; ++e) {  // pulsing bass in eighths
            // Notes of 0.3 s. The even ones are louder, which puts the stress on the beat.
            AddTone(b, {.start = t0 + e * beat / 2,
                        .duration = beat / 2,
                        .frequency = Midi(chord.root),
                        .amplitude = e % 2 ? 0.14 : 0.2,
                        .wave = Wave::Square,
                        .envelope = {.attack = 0.004, .release = 0.05, .decay = 0.15}});
        }
        for (int k = 0; k < 4; ++k) {
            // Kick on the first and third beat, noise as a snare on the second and fourth. The
            // snare's seed depends on the bar, so both in a bar are the same and other bars
            // differ.
            if (k % 2 == 0)
                AddKick(b, t0 + k * beat, 0.45);
            else
                AddHiss(b, {.start = t0 + k * beat,
                            .duration = 0.2,
                            .amplitude = 0.16,
                            .brightness = 0.45,
                            .envelope = {.attack = 0.002, .decay = 0.06},
                            .seed = 41u + static_cast<std::uint32_t>(c)});
        }
        for (int h = 0; h < 8; ++h) {
            // The extra quarter beat puts these ticks between the bass notes, at 0.15 s, 0.45 s
            // and so on.
            AddHiss(b, {.start = t0 + h * beat / 2 + beat / 4,
                        .duration = 0.05,
                        .amplitude = 0.05,
                        .brightness = 0.95,
                        .envelope = {.attack = 0.001, .decay = 0.012},
                        .seed = 97u + static_cast<std::uint32_t>(h)});
        }
    }
    // A brooding motif over bars 1-4, answered higher over bars 5-8.
    struct Note {
        // Start and length are counted in beats and the pitch is a note number.
        double beatAt, beats, pitch;
    };
    // The notes follow each other without gaps and fill 16 beats, which is four bars.
    const std::vector<Note> motif = {
        {0, 1.5, 69}, {1.5, 0.5, 71}, {2, 1, 72},  {3, 1, 71},    {4, 2, 69},      {6, 1, 68},  {7, 1, 64},
        {8, 1.5, 67}, {9.5, 0.5, 69}, {10, 2, 71}, {12, 1.5, 68}, {13.5, 0.5, 71}, {14, 2, 69},
    };
    for (int half = 0; half < 2; ++half) {
        for (const Note& n : motif) {
            // The second pass comes 16 beats (9.6 s) later, 12 semitones higher and a little
            // softer.
            AddTone(b, {.start = (half * 16 + n.beatAt) * beat,
                        .duration = n.beats * beat,
                        .frequency = Midi(n.pitch + half * 12),
                        .amplitude = half ? 0.1 : 0.13,
                        .wave = Wave::Triangle,
                        .envelope = {.attack = 0.02, .release = 0.12},
                        .vibratoDepth = 0.12,
                        .vibratoRate = 5});
        }
    }
    // Three quarters of a beat is 0.45 s, so the echoes fall between the beats but keep to the
    // rhythm. The drums are echoed too.
    AddEcho(b, beat * 0.75, 0.28, 3);
    return b;
}

// Calm and stately: D dorian at 80 beats a minute, eight bars of plucked arpeggios.
Buffer CastleOst() {
    // A beat is 0.75 s and a bar 3 s, which makes a loop of 24 s.
    const double beat = 60.0 / 80.0;
    const double bar = 4 * beat;
    // Each chord needs four notes, because the arpeggio pattern below uses indexes 0 to 3.
    const std::vector<Chord> chords = {
        {38, {62, 65, 69, 74}}, {36, {60, 64, 67, 72}}, {34, {58, 62, 65, 70}}, {36, {60, 64, 67, 72}},
        {38, {62, 65, 69, 74}}, {41, {60, 65, 69, 72}}, {36, {60, 64, 67, 72}}, {33, {61, 64, 69, 73}},
    };
    Buffer b(bar * static_cast<double>(chords.size()), true);
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const double t0 = static_cast<double>(c) * bar;
        const Chord& chord = chords[c];
        AddTone(b, {.start = t0,
                    .duration = bar,
                    .frequency = Midi(chord.root),
                    .amplitude = 0.22,
                    .wave = Wave::Triangle,
                    .envelope = {.attack = 0.05, .release = 0.6, .decay = 2.5}});
        for (double n : chord.tones) {
            // The pad sits an octave below the arpeggio and is much softer. It overlaps the next
            // bar by 0.5 s.
            AddTone(b, {.start = t0,
                        .duration = bar + 0.5,
                        .frequency = Midi(n - 12),
                        .amplitude = 0.035,
                        .wave = Wave::Saw,
                        .envelope = {.attack = 0.8, .release = 0.8},
                        .vibratoDepth = 0.05,
                        .vibratoRate = 2.5});
        }
        const int pattern[] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int e = 0; e < 8; ++e) {
            // A note starts every 0.375 s and lasts 0.9 s, so it rings under the next two like a
            // plucked string.
            AddTone(b, {.start = t0 + e * beat / 2,
                        .duration = 0.9,
                        .frequency = Midi(chord.tones[static_cast<std::size_t>(pattern[e])]),
                        .amplitude = 0.12,
                        .wave = Wave::Triangle,
                        .envelope = {.attack = 0.003, .release = 0.3, .decay = 0.28}});
        }
        // A soft drum stroke on the first beat, tuned to the bass: twice the octave below is the
        // root itself. For root 38 it falls from about 73.4 to 66.1 Hz.
        AddTone(b, {.start = t0,
                    .duration = 0.6,
                    .frequency = Midi(chord.root - 12) * 2,
                    .endFrequency = Midi(chord.root - 12) * 1.8,
                    .amplitude = 0.2,
                    .envelope = {.attack = 0.003, .decay = 0.18}});
    }
    struct Note {
        double beatAt, beats, pitch;
    };
    // Sixteen notes without gaps over 32 beats, the full eight bars. The last one, 73, belongs to
    // the closing chord and leads by a semitone back to the opening D.
    const std::vector<Note> melody = {
        {0, 2, 81},  {2, 1, 79},  {3, 1, 77},  {4, 3, 76},  {7, 1, 74},  {8, 2, 77},  {10, 2, 76}, {12, 4, 79},
        {16, 2, 81}, {18, 1, 84}, {19, 1, 81}, {20, 3, 79}, {23, 1, 76}, {24, 2, 77}, {26, 2, 76}, {28, 4, 73},
    };
    for (const Note& n : melody) {
        // Each note is held 0.4 s past its beats, so the melody sounds tied. The tail of the last
        // one wraps to the start of the loop.
        AddTone(b, {.start = n.beatAt * beat,
                    .duration = n.beats * beat + 0.4,
                    .frequency = Midi(n.pitch),
                    .amplitude = 0.07,
                    .wave = Wave::Bell,
                    .envelope = {.attack = 0.01, .release = 0.4, .decay = 1.2},
                    .vibratoDepth = 0.08,
                    .vibratoRate = 4.5});
    }
    // A delay of 1.125 s with four repeats, the last at under 1 % of the level. These long tails
    // depend on the buffer's wrap to carry over the seam.
    AddEcho(b, beat * 1.5, 0.3, 4);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velmora-sounds <output folder>\n";
        return 2;
    }
    const fs::path root = fs::path(argv[1]) / "Sounds";
    std::error_code ec;
    // Creates the Sounds folder on the way. Folders that already exist are no error, so the tool
    // can be run again over its own output.
    fs::create_directories(root / "Music", ec);
    if (ec) {
        std::cerr << "velmora-sounds: can't create " << (root / "Music").string() << ": " << ec.message() << "\n";
        return 1;
    }
    struct Output {
        fs::path file;
        std::function<Buffer()> make;
    };
    // Paths are relative to the Sounds folder. An entry in another subfolder would need that
    // folder created above, since WriteWav only opens files.
    const std::vector<Output> outputs = {
        {"WindowOpen.wav", WindowOpen},      {"WindowClose.wav", WindowClose},   {"CardMove.wav", CardMove},
        {"CardMoveBack.wav", CardMoveBack},  {"CardRotate.wav", CardRotate},     {"CardDistribute.wav", CardDistribute},
        {"MissionWin.wav", MissionWin},      {"MissionFail.wav", MissionFail},   {"BoosterUse.wav", BoosterUse},
        {"Purchase.wav", Purchase},          {"Construction.wav", Construction}, {"Music/mission_ost.wav", MissionOst},
        {"Music/castle_ost.wav", CastleOst},
    };
    // One sound at a time is built and written, so only one buffer is held in memory. The first
    // failure ends the program with 1 and leaves the files already written.
    for (const auto& output : outputs) {
        const fs::path file = root / output.file;
        const Buffer buffer = output.make();
        // Music sits under the effects in the mix.
        const float peak = buffer.wrap ? 0.6f : 0.85f;
        if (!WriteWav(file, Finish(buffer, peak))) {
            std::cerr << "velmora-sounds: can't write " << file.string() << "\n";
            return 1;
        }
    }
    return 0;
}
