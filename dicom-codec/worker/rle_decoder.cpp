/*
 * Turns RLE frames into plain interleaved little-endian samples. withRleDecoded gathers one string
 * per frame, has decodeRleFrame append each to a single buffer, and puts that buffer into a copy
 * of the image relabelled as uncompressed. Each segment carries one byte of one sample for every
 * pixel, so it is unpacked whole and then scattered across the pixels. Data that does not fit ends
 * in the same exception.
 */
#include "worker/rle_decoder.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <gdcmSequenceOfFragments.h>

#include "worker/little_endian_bytes.h"

namespace dicom_codec {
namespace {

constexpr size_t kHeaderBytes = 64;
// With 15 offsets after the count, the last one read lies at bytes 60 to 63, so the table never
// reaches past the 64-byte header.
constexpr uint32_t kMaxSegments = 15;

[[noreturn]] void undecodable() { throw std::runtime_error("Transfer syntax could not be decoded"); }

/// PackBits: n in 0 ... 127 copies the next n + 1 bytes, n in −127 ... −1 repeats the
/// next byte 1 − n times, −128 does nothing. Stops once wanted bytes are out; the rest
/// of the segment (padding) is ignored.
std::vector<uint8_t> unpackSegment(const char* begin, const char* end, size_t wanted) {
    std::vector<uint8_t> out;
    out.reserve(wanted);
    const char* in = begin;
    while (out.size() < wanted && in < end) {
        const int n = static_cast<int8_t>(*in++);
        if (n >= 0) {
            // A literal run that claims more than the segment holds is cut at its end; the
            // shortage is then caught after the loop.
            const size_t run = std::min<size_t>(static_cast<size_t>(n) + 1, end - in);
            out.insert(out.end(), in, in + run);
            in += run;
        } else if (n != -128) {
            if (in == end) break;
            // A control byte of −3 writes the next byte four times.
            out.insert(out.end(), static_cast<size_t>(1 - n), static_cast<uint8_t>(*in++));
        }
    }
    if (out.size() < wanted) undecodable();
    // The last run may overshoot wanted; the surplus is cut off here.
    out.resize(wanted);
    return out;
}

std::vector<std::string> framesOf(const gdcm::Image& image, size_t frameCount) {
    const gdcm::SequenceOfFragments* fragments = image.GetDataElement().GetSequenceOfFragments();
    if (!fragments || fragments->GetNumberOfFragments() == 0) undecodable();
    std::vector<std::string> frames;
    for (size_t i = 0; i < fragments->GetNumberOfFragments(); ++i) {
        const gdcm::ByteValue* value = fragments->GetFragment(i).GetByteValue();
        if (!value) undecodable();
        frames.emplace_back(value->GetPointer(), value->GetLength());
    }
    // One fragment per frame; a single frame may be split over several fragments.
    if (frameCount == 1 && frames.size() > 1) {
        std::string whole;
        for (const std::string& part : frames) whole += part;
        return {whole};
    }
    if (frames.size() != frameCount) undecodable();
    return frames;
}

}  // namespace

bool decodesRleItself(const gdcm::Image& image) {
    return image.GetTransferSyntax() == gdcm::TransferSyntax::RLELossless &&
           image.GetPixelFormat().GetBitsAllocated() > 8;
}

void decodeRleFrame(const std::string& frame, size_t pixelCount, unsigned samplesPerPixel, size_t bytesPerSample,
                    std::vector<char>& out) {
    if (frame.size() < kHeaderBytes) undecodable();
    const uint32_t segmentCount = le32At(frame, 0);
    // 16-bit samples with three components need exactly 3 × 2 = 6 segments.
    if (segmentCount > kMaxSegments || segmentCount != samplesPerPixel * bytesPerSample) undecodable();
    const size_t start = out.size();
    out.resize(start + pixelCount * samplesPerPixel * bytesPerSample);
    // Taken only after the resize, which may move the storage.
    char* const pixels = out.data() + start;
    for (uint32_t segment = 0; segment < segmentCount; ++segment) {
        const size_t begin = le32At(frame, 4 + 4 * segment);
        // A segment ends where the next one starts, and the last at the end of the frame.
        const size_t end = segment + 1 < segmentCount ? le32At(frame, 8 + 4 * segment) : frame.size();
        if (begin < kHeaderBytes || begin > end || end > frame.size()) undecodable();
        const std::vector<uint8_t> bytes = unpackSegment(frame.data() + begin, frame.data() + end, pixelCount);
        const size_t sample = segment / bytesPerSample;
        // Segments go from the most significant byte down, memory from the least. For three 16-bit
        // components, segment 3 is the low byte of sample 1: byteInSample is 2 − 1 − 1 = 0, so
        // writing starts at byte 2 and advances 6 bytes per pixel.
        const size_t byteInSample = bytesPerSample - 1 - segment % bytesPerSample;
        char* target = pixels + sample * bytesPerSample + byteInSample;
        const size_t stride = samplesPerPixel * bytesPerSample;
        for (size_t p = 0; p < pixelCount; ++p) target[p * stride] = static_cast<char>(bytes[p]);
    }
}

gdcm::SmartPointer<gdcm::Image> withRleDecoded(const gdcm::Image& image) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    const unsigned samplesPerPixel = format.GetSamplesPerPixel();
    const size_t bytesPerSample = format.GetBitsAllocated() / 8;
    const size_t pixelCount = size_t(image.GetDimension(0)) * image.GetDimension(1);
    const size_t frameCount = image.GetNumberOfDimensions() > 2 ? image.GetDimension(2) : 1;

    std::vector<char> decoded;
    for (const std::string& frame : framesOf(image, frameCount))
        decodeRleFrame(frame, pixelCount, samplesPerPixel, bytesPerSample, decoded);

    gdcm::SmartPointer<gdcm::Image> copy = new gdcm::Image(image);
    gdcm::DataElement pixelData(gdcm::Tag(0x7FE0, 0x0010));
    pixelData.SetVR(gdcm::VR::OW);
    pixelData.SetByteValue(decoded.data(), static_cast<uint32_t>(decoded.size()));
    copy->SetDataElement(pixelData);
    // The copy still carries the source's RLE syntax and planar setting; both must change to match
    // the new bytes, or decodePixels would have them decoded or interleaved a second time.
    copy->SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    copy->SetPlanarConfiguration(0);
    return copy;
}

}  // namespace dicom_codec
