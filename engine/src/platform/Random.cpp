#include "engine/platform/Random.h"

#include <cmath>
#include <random>

namespace engine::random {

namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 instance = [] {
        std::random_device entropy;
        std::seed_seq seeds{entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seeds);
    }();
    return instance;
}

} // namespace

int integer(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(generator());
}

float real(float minInclusive, float maxInclusive) {
    if (!(maxInclusive > minInclusive)) {
        return minInclusive;
    }
    // uniform_real_distribution excludes its upper bound; the nudge lets it be reached.
    std::uniform_real_distribution<float> distribution(
        minInclusive, std::nextafter(maxInclusive, maxInclusive + 1.0f));
    const float value = distribution(generator());
    return value > maxInclusive ? maxInclusive : value;
}

void seed(std::uint64_t value) {
    generator().seed(value);
}

} // namespace engine::random
