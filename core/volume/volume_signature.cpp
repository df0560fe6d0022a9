/*
 * Feeds the dimensions, the geometry vectors and then the voxels into one running SHA-256 and
 * returns its hex form. The order and width of these updates define the signature, so changing
 * either changes the result for the same volume.
 */
#include "volume/volume_signature.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "support/cancelled.h"
#include "support/sha256_digest.h"

namespace varnholt {

// The values are hashed straight from memory, which is their little-endian form here.
static_assert(std::endian::native == std::endian::little, "the signature is defined on little-endian bytes");

namespace {

// 2²⁰ floats, or 4 MiB, are hashed between two stop checks; the step size does not affect the
// digest.
constexpr std::size_t kValuesPerStep = 1 << 20;

}  // namespace

std::string volumeSignature(const DICOMVolume& volume, std::stop_token stop) {
    SHA256Digest digest;
    for (int dimension : volume.dimensions) {
        const auto value = static_cast<std::uint32_t>(dimension);
        digest.update(&value, sizeof value);
    }
    for (const DICOMVector& vector : {volume.origin, volume.xStep, volume.yStep, volume.zStep}) {
        const std::array<double, 3> components{vector.x, vector.y, vector.z};
        digest.update(components.data(), sizeof components);
    }
    // Without a voxel array the signature covers shape and geometry alone.
    if (volume.values) {
        const std::vector<float>& values = *volume.values;
        for (std::size_t start = 0; start < values.size(); start += kValuesPerStep) {
            throwIfStopped(stop);
            const std::size_t count = std::min(kValuesPerStep, values.size() - start);
            digest.update(values.data() + start, count * sizeof(float));
        }
    }
    // Catches a stop requested during the last step, or when there were no values to loop over.
    throwIfStopped(stop);
    return digest.hex();
}

}  // namespace varnholt
