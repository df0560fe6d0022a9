#include "worker/pixel_decoder.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <new>
#include <stdexcept>
#include <vector>

#include <gdcmImageApplyLookupTable.h>
#include <gdcmImageChangePlanarConfiguration.h>

#include "worker/big_endian_words.h"
#include "worker/fragment_check.h"
#include "worker/image_kinds.h"
#include "worker/jpeg_frame_decode.h"
#include "worker/rle_decoder.h"
#include "worker/sample_conversion.h"
#include "worker/sign_extension.h"
#include "worker/stored_pixel_check.h"
#include "worker/word_clean_up.h"
#include "worker/ybr_to_rgb.h"

namespace dicom_codec {
namespace {

using PI = gdcm::PhotometricInterpretation;
using ImagePointer = gdcm::SmartPointer<gdcm::Image>;

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

// GDCM's filters hold a smart pointer to their input, so every image handed to one
// lives on the heap under a SmartPointer.
ImagePointer applyPalette(const ImagePointer& image) {
    gdcm::ImageApplyLookupTable filter;
    filter.SetInput(*image);
    if (!filter.Apply()) fail("Palette LUT conversion failed");
    return new gdcm::Image(filter.GetOutput());
}

ImagePointer interleave(const ImagePointer& image) {
    gdcm::ImageChangePlanarConfiguration filter;
    filter.SetInput(*image);
    filter.SetPlanarConfiguration(0);
    if (!filter.Change()) fail("Planar conversion failed");
    return new gdcm::Image(filter.GetOutput());
}

bool isFullRangeYbr(PI::PIType pi) { return pi == PI::YBR_FULL || pi == PI::YBR_FULL_422; }

/// Colour spaces whose decoded samples end up as RGB: RGB itself, full-range YCbCr
/// (converted here) and the JPEG 2000 transforms (undone by the JPEG 2000 decoder).
bool becomesRgb(PI::PIType pi) { return pi == PI::RGB || isFullRangeYbr(pi) || pi == PI::YBR_ICT || pi == PI::YBR_RCT; }

size_t countSamples(const gdcm::Image& image, unsigned samplesPerPixel) {
    const std::optional<size_t> count = sampleCountOf(image, samplesPerPixel);
    if (!count) fail("Pixel data exceeds 128 million samples");
    return *count;
}

/// GDCM's pixel size over the samples per pixel. GDCM asserts (and aborts) when asked
/// for the pixel size of a bit depth that is not whole bytes: packed 12-bit samples
/// come out of its decoder as 16-bit words, and other such depths get no size.
size_t bytesPerDecodedSample(const gdcm::PixelFormat& format) {
    if (format.GetBitsAllocated() % 8 == 0) return format.GetPixelSize() / format.GetSamplesPerPixel();
    const gdcm::PixelFormat::ScalarType type = format.GetScalarType();
    return type == gdcm::PixelFormat::UINT12 || type == gdcm::PixelFormat::INT12 ? 2 : 0;
}

/// The words grey 16-bit integer samples travel as; nothing for other samples, which
/// travel as floats.
std::optional<SampleEncoding> wordEncoding(gdcm::PixelFormat::ScalarType type, unsigned samplesPerPixel,
                                           size_t bytesPerSample) {
    if (samplesPerPixel != 1 || bytesPerSample != sizeof(uint16_t)) return std::nullopt;
    switch (type) {
        case gdcm::PixelFormat::UINT12:
        case gdcm::PixelFormat::UINT16:
            return SampleEncoding::uint16;
        case gdcm::PixelFormat::INT12:
        case gdcm::PixelFormat::INT16:
            return SampleEncoding::int16;
        default:
            return std::nullopt;
    }
}

}  // namespace

void decodePixels(const StoredFile& file, const gdcm::Image& stored, const SampleAllocator& allocate,
                  ReadResult& result) {
    ImagePointer image = new gdcm::Image(stored);
    if (decodesRleItself(*image)) {
        countSamples(*image, image->GetPixelFormat().GetSamplesPerPixel());
        image = withRleDecoded(*image);
    }
    if (image->GetPhotometricInterpretation() == PI::PALETTE_COLOR) image = applyPalette(image);
    if (image->GetPixelFormat().GetSamplesPerPixel() >= 2 && !becomesRgb(image->GetPhotometricInterpretation()))
        fail("Unsupported color space");
    if (image->GetPlanarConfiguration() != 0) image = interleave(image);

    const gdcm::PixelFormat format = image->GetPixelFormat();
    const unsigned samplesPerPixel = format.GetSamplesPerPixel();
    result.components = static_cast<int>(samplesPerPixel);
    result.colorMaximum = static_cast<float>(std::ldexp(1.0, format.GetBitsStored()) - 1);
    if (samplesPerPixel != 1 && samplesPerPixel != 3) fail("Unsupported samples per pixel");
    const size_t count = countSamples(*image, samplesPerPixel);

    checkStoredPixelData(file, stored);
    checkEncapsulatedFragments(file, stored);
    const unsigned long length = image->GetBufferLength();
    if (length > kMaxDecodedBytes) fail("Decoded pixel buffer exceeds limit");
    const gdcm::PixelFormat::ScalarType type = format.GetScalarType();
    const size_t bytesPerSample = bytesPerDecodedSample(format);
    const std::optional<SampleEncoding> words = wordEncoding(type, samplesPerPixel, bytesPerSample);
    const SampleEncoding encoding = words.value_or(SampleEncoding::float32);

    // Only words are cleaned up here, and only once GDCM has worked out their length.
    const std::optional<WordCleanUp> cleanUp = words ? takeOverWordCleanUp(*image) : std::nullopt;

    // Words that fill GDCM's buffer exactly are decoded straight into the sample buffer.
    void* room = nullptr;
    std::vector<char> buffer;
    char* decoded = nullptr;
    if (words && length == count * sizeof(uint16_t)) {
        room = allocate(count, encoding);
        if (!room) throw std::bad_alloc();
        decoded = static_cast<char*>(room);
    } else {
        buffer.resize(length);
        decoded = buffer.data();
    }
    if (!decodeJpegFrameInto(*image, decoded, length) && !image->GetBuffer(decoded))
        fail("Transfer syntax could not be decoded");

    if (type == gdcm::PixelFormat::SINGLEBIT) {
        if (length < (count + 7) / 8) fail("Truncated bit pixels");
    } else if (bytesPerSample == 0 || length / bytesPerSample < count) {
        fail("Truncated pixel buffer");
    }

    if (!room) room = allocate(count, encoding);
    if (!room) throw std::bad_alloc();
    result.samples = room;
    result.encoding = encoding;
    result.sampleCount = count;
    if (!isConvertibleScalarType(type)) fail("Unsupported pixel scalar type");
    if (needsWordOrderRestored(*image, bytesPerSample)) restoreWordOrder(decoded, count, bytesPerSample);
    if (needsSignExtension(*image, bytesPerSample))
        signExtendSamples(decoded, count, type, bytesPerSample, format.GetBitsStored());
    if (words) {
        if (decoded != room) std::memcpy(room, decoded, count * sizeof(uint16_t));
        if (cleanUp) cleanUpWords(static_cast<uint16_t*>(room), count, *cleanUp);
        return;
    }
    auto* samples = static_cast<float*>(room);
    convertSamples(decoded, count, type, bytesPerSample, samples);
    // Decoding may settle the colour space (a codec can report what it produced), so the
    // interpretation is read again after GetBuffer.
    if (samplesPerPixel == 3 && isFullRangeYbr(image->GetPhotometricInterpretation()))
        ybrFullToRgb(samples, count / 3, format.GetBitsStored());
}

}  // namespace dicom_codec
