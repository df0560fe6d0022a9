#include "worker/stored_words.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace dicom_codec {
namespace {

constexpr size_t kChunk = 4096;

// One copy of a chunk into aligned host-order words, then a loop the compiler runs several
// samples at a time.
template <typename Sample>
void convertChunks(const char* words, size_t count, bool bigEndian, float* out, Sample sample) {
    const bool swapped = bigEndian != (std::endian::native == std::endian::big);
    uint16_t raw[kChunk];
    for (size_t first = 0; first < count; first += kChunk) {
        const size_t n = std::min(kChunk, count - first);
        std::memcpy(raw, words + first * sizeof(uint16_t), n * sizeof(uint16_t));
        if (swapped)
            for (size_t i = 0; i < n; ++i) raw[i] = static_cast<uint16_t>(raw[i] << 8 | raw[i] >> 8);
        for (size_t i = 0; i < n; ++i) out[first + i] = sample(raw[i]);
    }
}

}  // namespace

void convertStoredWords(const char* words, size_t count, bool bigEndian, unsigned bitsStored, bool isSigned,
                        float* out) {
    const unsigned unused = 16 - std::clamp(bitsStored, 1u, 16u);
    if (isSigned) {
        convertChunks(words, count, bigEndian, out, [unused](uint16_t word) {
            return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(word << unused)) >> unused);
        });
    } else {
        const uint16_t mask = static_cast<uint16_t>(0xFFFFu >> unused);
        convertChunks(words, count, bigEndian, out, [mask](uint16_t word) { return static_cast<float>(word & mask); });
    }
}

}  // namespace dicom_codec
