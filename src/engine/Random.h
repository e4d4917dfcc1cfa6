#pragma once
// Seedable random numbers. The same seed gives the same sequence on every
// platform (our own generator and mappings, not the standard library's
// distributions, which differ between implementations).

#include <cstdint>

namespace engine {

// PCG32 generator.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t Next();
    // Integer in [min, max); min when max <= min.
    int Range(int min, int max);
    // Float in [min, max].
    float Range(float min, float max);
    // Float in [0, 1].
    float Value();

private:
    std::uint64_t _state = 0;
    std::uint64_t _inc = 0;
};

// The game's shared generator.
class Random {
public:
    static void InitState(std::uint64_t seed);
    static int Range(int min, int max);  // max exclusive
    static float Range(float min, float max);
    static float value();
    static RandomGenerator& Generator();
    // The seed of the last InitState (the generator's own default before any).
    static std::uint64_t InitialSeed();
    // A seed for the index-th of a series of generators made from one seed:
    // the seed itself for index 0, well-spread different seeds after.
    static std::uint64_t DerivedSeed(std::uint64_t seed, std::uint64_t index);
};

}  // namespace engine
