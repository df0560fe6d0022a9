/*
 * Answers questions about an image from its transfer syntax, pixel format and dimensions alone,
 * without decoding samples. The two syntax tests nest: isJpegFamily lists JPEG-LS and JPEG 2000
 * itself and leaves the rest to isItuJpeg. The other two check the layout of grey words and count
 * samples up to a limit.
 */
#include "worker/image_kinds.h"

#include "worker/pixel_decoder.h"

namespace dicom_codec {

using TS = gdcm::TransferSyntax;

bool isItuJpeg(const TS& syntax) {
    switch (syntax) {
        case TS::JPEGBaselineProcess1:
        case TS::JPEGExtendedProcess2_4:
        case TS::JPEGExtendedProcess3_5:
        case TS::JPEGSpectralSelectionProcess6_8:
        case TS::JPEGFullProgressionProcess10_12:
        case TS::JPEGLosslessProcess14:
        case TS::JPEGLosslessProcess14_1:
            return true;
        default:
            return false;
    }
}

bool isJpegFamily(const TS& syntax) {
    switch (syntax) {
        case TS::JPEGLSLossless:
        case TS::JPEGLSNearLossless:
        case TS::JPEG2000Lossless:
        case TS::JPEG2000:
        case TS::JPEG2000Part2Lossless:
        case TS::JPEG2000Part2:
            return true;
        default:
            return isItuJpeg(syntax);
    }
}

bool holdsGreyWords(const gdcm::Image& image) {
    using PI = gdcm::PhotometricInterpretation;
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    const PI::PIType pi = image.GetPhotometricInterpretation();
    const unsigned bitsStored = format.GetBitsStored();
    // With 12 bits stored the high bit must be 11; 12 bits ending at bit 15 are refused, as their
    // value is not in the low bits.
    return format.GetBitsAllocated() == 16 && format.GetSamplesPerPixel() == 1 && bitsStored >= 1 && bitsStored <= 16 &&
           format.GetHighBit() + 1u == bitsStored && format.GetPixelRepresentation() <= 1 &&
           (pi == PI::MONOCHROME1 || pi == PI::MONOCHROME2);
}

std::optional<size_t> sampleCountOf(const gdcm::Image& image, unsigned samplesPerPixel) {
    size_t count = samplesPerPixel;
    for (unsigned i = 0; i < image.GetNumberOfDimensions(); ++i) {
        const size_t dimension = image.GetDimension(i);
        // Dividing the limit first keeps the product from overflowing, and the count test keeps a
        // zero samplesPerPixel from dividing by zero.
        if (dimension == 0 || count == 0 || dimension > kMaxSamples / count) return std::nullopt;
        count *= dimension;
    }
    return count;
}

}  // namespace dicom_codec
