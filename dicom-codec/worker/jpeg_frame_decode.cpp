#include "worker/jpeg_frame_decode.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include <gdcmJPEGCodec.h>
#include <gdcmJPEGLSCodec.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmSwapper.h>

#include "worker/image_kinds.h"
#include "worker/word_clean_up.h"

namespace dicom_codec {
namespace {

using TS = gdcm::TransferSyntax;

/// GDCM's JPEG codec with the decoder for a given precision chosen before decoding.
class PrecisionJpegCodec : public gdcm::JPEGCodec {
public:
    void useDecoderFor(unsigned precision) { SetBitSample(static_cast<int>(precision)); }
};

/// GDCM's JPEG-LS codec decoding a frame into a buffer of the caller's.
class BufferJpegLsCodec : public gdcm::JPEGLSCodec {
public:
    bool decodeFrameInto(char* out, const unsigned* dimensions, std::istream& fragments) {
        return DecodeExtent(out, 0, dimensions[0] - 1, 0, dimensions[1] - 1, 0, 0, fragments);
    }
};

bool isFrameHeader(uint8_t marker) {
    // SOF0–SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

/// The image's one frame, when it has exactly one.
bool isSingleFrame(const gdcm::Image& image) {
    return image.GetNumberOfDimensions() == 2 || image.GetDimension(2) == 1;
}

/// The kinds of image decoded here: one grey frame, 8 or 16 bits allocated, in a JPEG or
/// JPEG-LS syntax GDCM decodes, with no overlay in its samples and unused bits only above
/// the value of words.
bool handled(const gdcm::Image& image, size_t length) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    const gdcm::PhotometricInterpretation::PIType pi = image.GetPhotometricInterpretation();
    if (format.GetSamplesPerPixel() != 1 || image.GetPlanarConfiguration() != 0 ||
        (pi != gdcm::PhotometricInterpretation::MONOCHROME1 && pi != gdcm::PhotometricInterpretation::MONOCHROME2))
        return false;
    if (format.GetBitsAllocated() != 8 && format.GetBitsAllocated() != 16) return false;
    if (!isSingleFrame(image) || image.AreOverlaysInPixelData()) return false;
    if (image.UnusedBitsPresentInPixelData() && !holdsGreyWords(image)) return false;
    const size_t samples = static_cast<size_t>(image.GetDimension(0)) * image.GetDimension(1);
    return samples * (format.GetBitsAllocated() / 8) == length && image.GetBufferLength() == length;
}

/// The pixel format the JPEG codec decodes to: every bit of words stored, so that it clears
/// none of them sample by sample through its streams (cleanUpWords does, in one pass).
gdcm::PixelFormat everyBitStored(const gdcm::Image& image) {
    gdcm::PixelFormat format = image.GetPixelFormat();
    if (image.UnusedBitsPresentInPixelData()) format.SetBitsStored(16);
    return format;
}

/// The codec set up for image as for any decode of it: its layout, colour space and
/// pixel format.
void describe(gdcm::ImageCodec& codec, const gdcm::Image& image, const gdcm::PixelFormat& format) {
    codec.SetNumberOfDimensions(image.GetNumberOfDimensions());
    codec.SetDimensions(image.GetDimensions());
    codec.SetPlanarConfiguration(image.GetPlanarConfiguration());
    codec.SetPhotometricInterpretation(image.GetPhotometricInterpretation());
    codec.SetPixelFormat(format);
    codec.SetNeedOverlayCleanup(false);
}

bool samePixelFormat(const gdcm::PixelFormat& a, const gdcm::PixelFormat& b) {
    return a.GetSamplesPerPixel() == b.GetSamplesPerPixel() && a.GetBitsAllocated() == b.GetBitsAllocated() &&
           a.GetBitsStored() == b.GetBitsStored() && a.GetHighBit() == b.GetHighBit() &&
           a.GetPixelRepresentation() == b.GetPixelRepresentation();
}

bool decodeItuJpeg(const gdcm::Image& image, const gdcm::SequenceOfFragments& fragments, char* out, size_t length) {
    const gdcm::ByteValue* first = fragments.GetFragment(0).GetByteValue();
    if (!first) return false;
    const std::optional<unsigned> precision =
        jpegFramePrecision(std::string_view(first->GetPointer(), first->GetLength()));
    if (!precision || (*precision != 8 && *precision != 12 && *precision != 16)) return false;
    const gdcm::PixelFormat format = everyBitStored(image);
    PrecisionJpegCodec codec;
    describe(codec, image, format);
    codec.useDecoderFor(*precision);
    gdcm::DataElement decoded;
    if (!codec.Decode(image.GetDataElement(), decoded)) return false;
    // The codec may find the stream saying other than the header; GetBuffer then follows
    // the stream, which is left to it.
    if (!samePixelFormat(codec.GetPixelFormat(), format)) return false;
    const gdcm::ByteValue* samples = decoded.GetByteValue();
    if (!samples || samples->GetLength() != length) return false;
    std::memcpy(out, samples->GetPointer(), length);
    if (image.UnusedBitsPresentInPixelData()) {
        const gdcm::PixelFormat& stored = image.GetPixelFormat();
        cleanUpWords(reinterpret_cast<uint16_t*>(out), length / sizeof(uint16_t),
                     {stored.GetBitsStored(), stored.GetPixelRepresentation() == 1});
    }
    return true;
}

bool decodeJpegLs(const gdcm::Image& image, const gdcm::SequenceOfFragments& fragments, char* out) {
    if (fragments.GetNumberOfFragments() != 1) return false;
    std::stringstream stream;
    fragments.Write<gdcm::SwapperNoOp>(stream);
    BufferJpegLsCodec codec;
    describe(codec, image, image.GetPixelFormat());
    return codec.decodeFrameInto(out, image.GetDimensions(), stream) &&
           samePixelFormat(codec.GetPixelFormat(), image.GetPixelFormat());
}

}  // namespace

std::optional<unsigned> jpegFramePrecision(std::string_view stream) {
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(stream[at]); };
    if (stream.size() < 2 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= stream.size()) {
        if (byte(at) != 0xFF) return std::nullopt;
        const uint8_t marker = byte(at + 1);
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;   // end of image, start of scan
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        if (isFrameHeader(marker)) {
            if (at + 4 >= stream.size()) return std::nullopt;
            return byte(at + 4);
        }
        at += 2 + ((static_cast<size_t>(byte(at + 2)) << 8) | byte(at + 3));
    }
    return std::nullopt;
}

bool decodeJpegFrameInto(const gdcm::Image& image, char* out, size_t length) {
    const gdcm::TransferSyntax& syntax = image.GetTransferSyntax();
    const bool jpegLs = syntax == TS::JPEGLSLossless || syntax == TS::JPEGLSNearLossless;
    if ((!isItuJpeg(syntax) && !jpegLs) || !handled(image, length)) return false;
    const gdcm::SequenceOfFragments* fragments = image.GetDataElement().GetSequenceOfFragments();
    if (!fragments || fragments->GetNumberOfFragments() == 0) return false;
    return jpegLs ? decodeJpegLs(image, *fragments, out) : decodeItuJpeg(image, *fragments, out, length);
}

}  // namespace dicom_codec
