/*
 * Rewrites samples in place so that their sign bit fills the unused high bits. needsSignExtension
 * decides from the transfer syntax and pixel format, while signExtendSamples picks the word type
 * and leaves the loop to extendAs. signExtendSamples does not look at the transfer syntax, so that
 * question has to be asked first.
 */
#include "worker/sign_extension.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace dicom_codec {
namespace {

bool isJpeg2000(const gdcm::TransferSyntax& syntax) {
    using TS = gdcm::TransferSyntax;
    return syntax == TS::JPEG2000Lossless || syntax == TS::JPEG2000 || syntax == TS::JPEG2000Part2Lossless ||
           syntax == TS::JPEG2000Part2;
}

// With 13 bits stored, mask is 0x1FFF and sign 0x1000. The word 6192 (0x1830) has the sign bit
// set, so it becomes 0xF830, which is −2000.
template <typename T>
void extendAs(char* buffer, size_t count, size_t stride, unsigned bitsStored) {
    using U = std::make_unsigned_t<T>;
    if (stride != sizeof(U)) return;
    // Both shifts need bitsStored between 1 and one less than the word's width, which
    // signExtendSamples ensures.
    const U mask = static_cast<U>((U(1) << bitsStored) - 1);
    const U sign = static_cast<U>(U(1) << (bitsStored - 1));
    for (size_t i = 0; i < count; ++i) {
        U raw;
        std::memcpy(&raw, buffer + i * stride, sizeof(U));
        // Dropping the high bits first makes a second pass harmless: 0xF830 gives 0x1830 and then
        // 0xF830 again.
        const U low = raw & mask;
        const U extended = (low & sign) ? static_cast<U>(low | ~mask) : low;
        std::memcpy(buffer + i * stride, &extended, sizeof(U));
    }
}

}  // namespace

bool needsSignExtension(const gdcm::Image& image, size_t bytesPerSample) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    return isJpeg2000(image.GetTransferSyntax()) && format.GetPixelRepresentation() == 1 &&
           format.GetBitsStored() > 0 && format.GetBitsStored() < 8 * bytesPerSample;
}

void signExtendSamples(char* buffer, size_t count, gdcm::PixelFormat::ScalarType type, size_t bytesPerSample,
                       unsigned bitsStored) {
    using PF = gdcm::PixelFormat;
    if (bitsStored == 0 || bitsStored >= 8 * bytesPerSample) return;
    switch (type) {
        case PF::INT8:
            return extendAs<int8_t>(buffer, count, bytesPerSample, bitsStored);
        case PF::INT12:
        case PF::INT16:
            return extendAs<int16_t>(buffer, count, bytesPerSample, bitsStored);
        case PF::INT32:
            return extendAs<int32_t>(buffer, count, bytesPerSample, bitsStored);
        default:
            return;
    }
}

}  // namespace dicom_codec
