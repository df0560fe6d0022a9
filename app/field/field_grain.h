#pragma once
// The procedural surface grain of the atlas parts: a 160 × 160 near-white image of three
// octaves of smoothly interpolated lattice noise plus per-pixel noise, all drawn from one
// 32-bit linear congruential generator seeded by the texture's name. The lattices wrap,
// so the image tiles.
#include <QImage>
#include <cstdint>
#include <string_view>

namespace varnholt {

/// The side of a grain image in pixels.
inline constexpr int kFieldGrainSize = 160;

/// The generator: state × 1664525 + 1013904223 modulo 2³² per draw, yielding
/// (state >> 16) / 32768 − 1 in [−1, 1).
struct FieldGrainRandom {
    std::uint32_t state = 0;

    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 16) / 32768 - 1;
    }
};

/// The grain of "field_muscle", "field_bone" or any other name (the disc's grain), as an
/// opaque QImage::Format_RGBA8888 image; a null image when it cannot be allocated.
QImage fieldGrainImage(std::string_view name);

}  // namespace varnholt
