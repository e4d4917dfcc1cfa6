/*
 * Produces repeatable random integers and floats, and keeps one shared generator for the process.
 * Each mapping draws from the 32-bit output of Next, so the order of calls decides the results as
 * much as the seed does.
 */
#include "engine/Random.h"

namespace engine {

void RandomGenerator::Seed(std::uint64_t seed) {
    _state = 0;
    // The increment must be odd for the full period. The shift drops the seed's top bit, which
    // still enters through the addition to _state.
    _inc = (seed << 1u) | 1u;
    Next();
    _state += seed;
    Next();
}

std::uint32_t RandomGenerator::Next() {
    std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    // Taken in 64 bits because max - min can overflow an int.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t r;
    // For a span of 6, the top four of the 2^32 values are drawn again, since they would favour
    // the results 0 to 3.
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float RandomGenerator::Value() {
    // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(Next() >> 8) / static_cast<float>(0xFFFFFF);
}

float RandomGenerator::Range(float min, float max) {
    return min + (max - min) * Value();
}

namespace {
constexpr std::uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
std::uint64_t initialSeed = kDefaultSeed;

// Process-wide: the run is seeded before its engine is made, and the rules and
// the catalog draw from it where no engine runs (the simulator).
RandomGenerator& Shared() {
    static RandomGenerator generator(kDefaultSeed);
    return generator;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    initialSeed = seed;
    Shared().Seed(seed);
}
std::uint64_t Random::InitialSeed() {
    return initialSeed;
}

std::uint64_t Random::DerivedSeed(std::uint64_t seed, std::uint64_t index) {
    if (index == 0) return seed;
    // SplitMix64 of the index.
    std::uint64_t x = index + 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return seed ^ (x ^ (x >> 31));
}
int Random::Range(int min, int max) {
    return Shared().Range(min, max);
}
float Random::Range(float min, float max) {
    return Shared().Range(min, max);
}
float Random::value() {
    return Shared().Value();
}
RandomGenerator& Random::Generator() {
    return Shared();
}

}  // namespace engine
