#include "worker/jpeg_frame_decode.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>

#include <gdcmJPEG12Codec.h>
#include <gdcmJPEG16Codec.h>
#include <gdcmJPEG8Codec.h>
#include <gdcmJPEGCodec.h>
#include <gdcmJPEGLSCodec.h>
#include <gdcmSequenceOfFragments.h>
#include <gdcmSwapper.h>

#include "worker/image_kinds.h"
#include "worker/word_clean_up.h"

namespace dicom_codec {
namespace {

using TS = gdcm::TransferSyntax;

/// A put area over the caller's buffer, which a write past its end fails.
class BufferOutput : public std::streambuf {
public:
    BufferOutput(char* data, size_t size) { setp(data, data + size); }
    size_t written() const { return static_cast<size_t>(pptr() - pbase()); }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override {
        const off_type base = from == std::ios_base::beg   ? 0
                              : from == std::ios_base::cur ? off_type(written())
                                                           : size();
        return seekpos(pos_type(base + offset), which);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        const off_type at = off_type(position);
        if (!(which & std::ios_base::out) || at < 0 || at > size()) return pos_type(off_type(-1));
        setp(pbase(), epptr());
        pbump(static_cast<int>(at));
        return position;
    }

private:
    off_type size() const { return epptr() - pbase(); }
};

/// The bytes of every fragment, one after the other: the frame's stream.
std::string joinedFragments(const gdcm::SequenceOfFragments& fragments) {
    std::string stream;
    for (unsigned i = 0; i < fragments.GetNumberOfFragments(); ++i) {
        const gdcm::ByteValue* bytes = fragments.GetFragment(i).GetByteValue();
        if (bytes) stream.append(bytes->GetPointer(), bytes->GetLength());
    }
    return stream;
}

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

/// True when the image has exactly one frame.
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

/// The stream decoded by Decoder, one of GDCM's JPEG decoders of one precision, into out;
/// false when it fails or finds other than the pixel format it was given.
template <class Decoder>
bool decodeWith(const gdcm::Image& image, const gdcm::PixelFormat& format, std::istream& stream, char* out,
                size_t length) {
    Decoder decoder;
    describe(decoder, image, format);
    BufferOutput buffer(out, length);
    std::ostream samples(&buffer);
    // The decoder may find the stream saying other than the header; GetBuffer then follows
    // the stream, which is left to it.
    return decoder.DecodeByStreams(stream, samples) && samples && buffer.written() == length &&
           samePixelFormat(decoder.GetPixelFormat(), format);
}

bool decodeItuJpeg(const gdcm::Image& image, const gdcm::SequenceOfFragments& fragments, char* out, size_t length) {
    std::istringstream stream(joinedFragments(fragments));
    const std::optional<unsigned> precision = jpegFramePrecision(stream.view());
    const gdcm::PixelFormat format = everyBitStored(image);
    bool decoded = false;
    if (precision == 8u)
        decoded = decodeWith<gdcm::JPEG8Codec>(image, format, stream, out, length);
    else if (precision == 12u)
        decoded = decodeWith<gdcm::JPEG12Codec>(image, format, stream, out, length);
    else if (precision == 16u)
        decoded = decodeWith<gdcm::JPEG16Codec>(image, format, stream, out, length);
    if (!decoded) return false;
    if (image.UnusedBitsPresentInPixelData()) {
        const gdcm::PixelFormat& stored = image.GetPixelFormat();
        cleanUpWords(reinterpret_cast<uint16_t*>(out), length / sizeof(uint16_t),
                     {stored.GetBitsStored(), stored.GetPixelRepresentation() == 1});
    }
    return true;
}

/// The fragments as GDCM writes them (the offset table, each fragment as an item, the
/// delimiter), written once into a buffer of their size instead of a growing stream.
std::optional<std::istringstream> writtenFragments(const gdcm::SequenceOfFragments& fragments) {
    // Each item is its tag and length, then its value padded to even length.
    constexpr size_t kItemHeader = 8;
    const auto itemBytes = [](const gdcm::Fragment& item) { return kItemHeader + item.GetVL() + 1; };
    size_t bytes = itemBytes(fragments.GetTable()) + kItemHeader;
    for (unsigned i = 0; i < fragments.GetNumberOfFragments(); ++i) bytes += itemBytes(fragments.GetFragment(i));
    std::string written(bytes, '\0');
    BufferOutput buffer(written.data(), written.size());
    std::ostream stream(&buffer);
    fragments.Write<gdcm::SwapperNoOp>(stream);
    if (!stream) return std::nullopt;
    written.resize(buffer.written());
    return std::istringstream(std::move(written));
}

bool decodeJpegLs(const gdcm::Image& image, const gdcm::SequenceOfFragments& fragments, char* out) {
    if (fragments.GetNumberOfFragments() != 1) return false;
    std::optional<std::istringstream> stream = writtenFragments(fragments);
    if (!stream) return false;
    BufferJpegLsCodec codec;
    describe(codec, image, image.GetPixelFormat());
    return codec.decodeFrameInto(out, image.GetDimensions(), *stream) &&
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
