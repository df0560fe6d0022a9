/*
 * Works out how many bytes an uncompressed image must occupy, then compares that with the length
 * its Pixel Data element has and with what the file holds from the value's start. The second
 * comparison is skipped when the offset or the file size cannot be learned, so an unknown is not
 * treated as a truncation.
 */
#include "worker/stored_pixel_check.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

namespace dicom_codec {
namespace {

using Wide = unsigned __int128;

// Capping keeps a huge size huge: wrapped to 64 bits it could look small and pass the length
// checks.
uint64_t saturated(Wide value) {
    return value > std::numeric_limits<uint64_t>::max() ? std::numeric_limits<uint64_t>::max()
                                                        : static_cast<uint64_t>(value);
}

[[noreturn]] void truncated() { throw std::runtime_error("Truncated pixel buffer"); }

}  // namespace

uint64_t storedPixelBytes(const gdcm::Image& image) {
    Wide pixels = 1;
    for (unsigned i = 0; i < image.GetNumberOfDimensions(); ++i) pixels *= image.GetDimension(i);
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    // Samples per pixel, doubled so that 4:2:0 (1.5 samples) stays whole.
    Wide doubledSamples = Wide(format.GetSamplesPerPixel()) * 2;
    const gdcm::PhotometricInterpretation::PIType pi = image.GetPhotometricInterpretation();
    if (pi == gdcm::PhotometricInterpretation::YBR_FULL_422 || pi == gdcm::PhotometricInterpretation::YBR_PARTIAL_422)
        doubledSamples = 4;
    else if (pi == gdcm::PhotometricInterpretation::YBR_PARTIAL_420)
        doubledSamples = 3;
    // A 4 × 2 image in 4:2:0 with 8 bits gives 8 × 3 × 8 / 2 = 96 bits, so 12 bytes. Nine one-bit
    // pixels need 9 bits, rounded up to 2 bytes.
    const Wide bits = pixels * doubledSamples * format.GetBitsAllocated() / 2;
    return saturated((bits + 7) / 8);
}

void checkStoredPixelData(const StoredFile& file, const gdcm::Image& image) {
    const gdcm::TransferSyntax& syntax = image.GetTransferSyntax();
    if (syntax.IsEncapsulated()) return;
    const gdcm::DataElement& pixelData = image.GetDataElement();
    const gdcm::ByteValue* value = pixelData.GetByteValue();
    if (!value) return;
    const uint64_t needed = storedPixelBytes(image);
    if (value->GetLength() < needed) truncated();
    // A deflated data set is read through an inflater: file offsets mean nothing there.
    if (syntax == gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian) return;
    const std::optional<uint64_t> offset = file.valueOffset(pixelData.GetTag());
    std::error_code failed;
    // The error code overload reports failure without throwing.
    const uint64_t fileSize = std::filesystem::file_size(file.path(), failed);
    if (!offset || failed) return;
    // The offset is compared first because the unsigned subtraction would wrap if it lay beyond
    // the end.
    if (*offset > fileSize || fileSize - *offset < needed) truncated();
}

}  // namespace dicom_codec
