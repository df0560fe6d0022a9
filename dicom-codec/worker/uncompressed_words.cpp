/*
 * Decodes grey 16-bit words without a separate input buffer: the file's bytes are read into the
 * memory that will hold the samples and converted there. decodeUncompressedWords first rules out
 * unsuitable files, then gets its room from roomForPlainWords and reads into it. decodePlainWords
 * does the same conversion for words already in memory. Both rely on plainWordSamples for the
 * sample count, and allocation comes after the checks that can still decline the image.
 */
#include "worker/uncompressed_words.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>

#include "worker/header_image.h"
#include "worker/image_kinds.h"
#include "worker/metadata_json.h"
#include "worker/pixel_data_element.h"
#include "worker/pixel_decoder.h"
#include "worker/stored_pixel_check.h"
#include "worker/stored_words.h"

namespace dicom_codec {

namespace {

// Stored words, in the file's byte order, as samples of the image's stored bits and sign;
// words and samples may be the same memory.
void wordsToSamples(const gdcm::Image& image, const char* words, size_t count, bool bigEndian, uint16_t* samples) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    storedWordsToSamples(words, count, bigEndian, format.GetBitsStored(), format.GetPixelRepresentation() == 1,
                         samples);
}

}  // namespace

bool decodeUncompressedWords(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                             ReadResult& result) {
    const gdcm::TransferSyntax syntax = header.GetFile().GetHeader().GetDataSetTransferSyntax();
    if (syntax.IsEncapsulated()) return false;
    const std::optional<PixelDataElement> element = pixelDataElement(header, file);
    // GDCM swaps the bytes of OW values only; nothing may follow the Pixel Data, so that
    // the header holds every other element.
    if (!element || element->length == kUndefinedLength || (element->bigEndian && element->vr[1] != 'W') ||
        element->valueOffset + element->length != element->fileSize)
        return false;

    // Taken before readImageWith, because the data set gains a Pixel Data element without a value
    // there.
    std::string metadata = metadataJson(header.GetFile());
    gdcm::DataElement pixelData(gdcm::Tag(0x7FE0, 0x0010));
    // Implicit VR files record no VR, so none is claimed for them.
    pixelData.SetVR(element->explicitVr ? gdcm::VR::OW : gdcm::VR::INVALID);
    // Only the length is set; the image is worked out from the header with no pixel bytes loaded.
    pixelData.SetVL(element->length);
    HeaderImageReader reader;
    if (!reader.readImageWith(header.GetFile(), pixelData)) return false;
    const gdcm::Image& image = reader.GetImage();
    const std::optional<size_t> count = plainWordSamples(image);
    // A longer element is accepted, and only the bytes for count samples are read. A 512 × 512
    // frame of 16-bit words needs 524288 bytes.
    if (!count || storedPixelBytes(image) > element->length) return false;

    // The words are read straight into the sample buffer and made samples there.
    ReadResult decoded;
    // From here on the function either succeeds or throws. Filling a local result keeps the
    // caller's untouched if the allocation or the read fails.
    uint16_t* samples = roomForPlainWords(image, *count, allocate, decoded);
    if (!readAt(element->fd.get(), reinterpret_cast<char*>(samples), *count * sizeof(uint16_t), element->valueOffset))
        throw std::runtime_error("Not a supported DICOM image");  // as GDCM's read of it fails
    // Source and destination are the same memory, so storedWordsToSamples skips its copy and works
    // in place.
    wordsToSamples(image, reinterpret_cast<const char*>(samples), *count, element->bigEndian, samples);
    decoded.metadata = std::move(metadata);
    result = std::move(decoded);
    return true;
}

std::optional<size_t> plainWordSamples(const gdcm::Image& image) {
    if (image.GetTransferSyntax().IsEncapsulated() || image.GetNeedByteSwap() || !holdsGreyWords(image))
        return std::nullopt;
    return sampleCountOf(image, 1);
}

// The sign selects the encoding, and the pointer from allocate is stored in result without being
// freed here. result is not changed when allocate gives null.
uint16_t* roomForPlainWords(const gdcm::Image& image, size_t count, const SampleAllocator& allocate,
                            ReadResult& result) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    const bool isSigned = format.GetPixelRepresentation() == 1;
    const SampleEncoding encoding = isSigned ? SampleEncoding::int16 : SampleEncoding::uint16;
    auto* samples = static_cast<uint16_t*>(allocate(count, encoding));
    if (!samples) throw std::bad_alloc();
    result.samples = samples;
    result.encoding = encoding;
    result.sampleCount = count;
    result.components = 1;
    // The largest unsigned value of the stored bits, also for signed samples: 12 bits give 4096 −
    // 1 = 4095.
    result.colorMaximum = static_cast<float>(std::ldexp(1.0, format.GetBitsStored()) - 1);
    return samples;
}

void decodePlainWords(const gdcm::Image& image, const char* words, size_t count, bool bigEndian,
                      const SampleAllocator& allocate, ReadResult& result) {
    // The room is obtained while the arguments are evaluated, so result is filled before any word
    // is converted. That room must not partly overlap words.
    wordsToSamples(image, words, count, bigEndian, roomForPlainWords(image, count, allocate, result));
}

}  // namespace dicom_codec
