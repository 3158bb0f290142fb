#pragma once
// Random numbers for the application: one process-wide generator, seeded from the platform's
// entropy source on first use. Not for cryptography.
//
//     int token = random::integer(1000000, 8000000); // anti-cache query value
//     float offset = random::real(-0.1f, 0.1f);
//
// Only the main thread may use it (like the rest of the application code).

#include <cstdint>

namespace engine::random {

// Uniform in [minInclusive, maxExclusive). An empty range (max <= min) gives minInclusive.
int integer(int minInclusive, int maxExclusive);
// Uniform in [minInclusive, maxInclusive]. A reversed range gives minInclusive.
float real(float minInclusive, float maxInclusive);

// Restarts the generator from a fixed seed, so that a test sees a repeatable sequence.
void seed(std::uint64_t value);

} // namespace engine::random
