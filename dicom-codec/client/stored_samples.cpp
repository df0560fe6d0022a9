/*
 * Turns stored samples into floats, copying float32 bytes as they are and casting 16-bit words one
 * by one; out needs room for count floats.
 */
#include "client/stored_samples.h"

#include <cstdint>
#include <cstring>

namespace dicom_codec::client {
namespace {

template <typename Word>
void wordsToFloats(const Word* words, size_t count, float* out) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<float>(words[i]);
}

}  // namespace

void storedToFloats(const void* stored, SampleEncoding encoding, size_t count, float* out) {
    switch (encoding) {
        case SampleEncoding::float32:
            std::memcpy(out, static_cast<const float*>(stored), count * sizeof(float));
            return;
        case SampleEncoding::uint16:
            return wordsToFloats(static_cast<const uint16_t*>(stored), count, out);
        // Signedness decides the value: the bits 0xFFFF become 65535 as uint16 but -1 as int16.
        case SampleEncoding::int16:
            return wordsToFloats(static_cast<const int16_t*>(stored), count, out);
    }
}

}  // namespace dicom_codec::client
