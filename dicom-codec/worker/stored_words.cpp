#include "worker/stored_words.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace dicom_codec {

void storedWordsToSamples(const char* words, size_t count, bool bigEndian, unsigned bitsStored, bool isSigned,
                          uint16_t* out) {
    // One copy into the aligned output, then loops over it that the compiler runs several
    // words at a time.
    if (static_cast<const void*>(out) != static_cast<const void*>(words))
        std::memcpy(out, words, count * sizeof(uint16_t));
    if (bigEndian != (std::endian::native == std::endian::big))
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint16_t>(out[i] << 8 | out[i] >> 8);
    const unsigned unused = 16 - std::clamp(bitsStored, 1u, 16u);
    if (unused == 0) return;
    if (isSigned) {
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<uint16_t>(out[i] << unused)) >> unused);
    } else {
        const uint16_t mask = static_cast<uint16_t>(0xFFFFu >> unused);
        for (size_t i = 0; i < count; ++i) out[i] &= mask;
    }
}

}  // namespace dicom_codec
