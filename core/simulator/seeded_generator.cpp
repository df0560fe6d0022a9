/*
 * Draws reproducible pseudo-random numbers from one state word; the bounded and unit draws both
 * consume outputs of the plain one.
 */
#include "simulator/seeded_generator.h"

namespace varnholt {

uint64_t SeededGenerator::next() {
    // Unsigned addition wraps modulo 2^64, which the algorithm relies on.
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t SeededGenerator::next(uint64_t upperBound) {
    unsigned __int128 m = static_cast<unsigned __int128>(next()) * upperBound;
    if (static_cast<uint64_t>(m) < upperBound) {
        // For upperBound 6 the threshold is 4, so a product whose low half is below 4 is drawn
        // again.
        const uint64_t threshold = (0 - upperBound) % upperBound;  // (2^64 − n) mod n
        while (static_cast<uint64_t>(m) < threshold) m = static_cast<unsigned __int128>(next()) * upperBound;
    }
    return static_cast<uint64_t>(m >> 64);
}

double SeededGenerator::nextUnit() {
    double unit;
    do {
        unit = static_cast<double>(next() & 0x1FFFFFFFFFFFFFull) * 0x1p-53;
    } while (unit == 1.0);
    return unit;
}

}  // namespace varnholt
