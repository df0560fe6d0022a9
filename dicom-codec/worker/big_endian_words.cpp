/*
 * Picks out big-endian images with samples wider than one word and reverses the words of each
 * sample in place.
 */
#include "worker/big_endian_words.h"

#include <algorithm>

namespace dicom_codec {

bool needsWordOrderRestored(const gdcm::Image& image, size_t bytesPerSample) {
    return image.GetTransferSyntax().GetSwapCode() == gdcm::SwapCode::BigEndian && bytesPerSample > 2 &&
           bytesPerSample % 2 == 0;
}

void restoreWordOrder(char* buffer, size_t count, size_t bytesPerSample) {
    const size_t words = bytesPerSample / 2;
    for (size_t i = 0; i < count; ++i) {
        char* sample = buffer + i * bytesPerSample;
        // Eight-byte samples have 4 words, so 0 swaps with 3 and 1 with 2; bytes inside a word
        // keep their order.
        for (size_t low = 0, high = words - 1; low < high; ++low, --high)
            std::swap_ranges(sample + 2 * low, sample + 2 * low + 2, sample + 2 * high);
    }
}

}  // namespace dicom_codec
