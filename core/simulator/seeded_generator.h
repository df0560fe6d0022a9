#pragma once
// The reproducible random source of the teaching event model: SplitMix64 over one
// 64-bit state word. The same seed always gives the same sequence.
#include <cstdint>

namespace varnholt {

struct SeededGenerator {
    uint64_t state = 0;

    explicit SeededGenerator(uint64_t seed) : state(seed) {}

    /// The next 64-bit output; for seed 0 the first is 0xE220A8397B1DCDAF.
    uint64_t next();
    /// A value in [0, upperBound) by the nearly divisionless method (128-bit product,
    /// redraw only inside the biased zone). `upperBound` must be at least 1.
    uint64_t next(uint64_t upperBound);
    /// The low 53 bits of one output as a double in [0, 1); a 1.0 is drawn again.
    double nextUnit();
};

}  // namespace varnholt
