#include "worker/uncompressed_words.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <gdcmImageReader.h>

#include "protocol/unique_fd.h"
#include "worker/metadata_json.h"
#include "worker/pixel_decoder.h"
#include "worker/stored_pixel_check.h"
#include "worker/stored_words.h"

namespace dicom_codec {
namespace {

using TS = gdcm::TransferSyntax;
using PI = gdcm::PhotometricInterpretation;

const gdcm::Tag kPixelData(0x7FE0, 0x0010);

// ImageReader works out the image of a data set it has read in a protected step; this
// runs that step, as its Read does for a file that declares an image storage class, on a
// data set read elsewhere.
class HeaderImageReader : public gdcm::ImageReader {
public:
    bool readImageOf(gdcm::File& file) {
        SetFile(file);
        const gdcm::MediaStorage storage = file.GetHeader().GetMediaStorage();
        if (!gdcm::MediaStorage::IsImage(storage) || storage == gdcm::MediaStorage::MRSpectroscopyStorage) return false;
        PixelData->SetTransferSyntax(file.GetHeader().GetDataSetTransferSyntax());
        return ReadImage(storage);
    }
};

bool readAt(int fd, char* buffer, size_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t got = pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer += got;
        size -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

/// How the data set of one of the transfer syntaxes decoded here is encoded.
struct Encoding {
    bool explicitVr;
    bool bigEndian;
};

std::optional<Encoding> encodingOf(const TS& syntax) {
    if (syntax == TS::ImplicitVRLittleEndian) return Encoding{false, false};
    if (syntax == TS::ExplicitVRLittleEndian) return Encoding{true, false};
    if (syntax == TS::ExplicitVRBigEndian) return Encoding{true, true};
    return std::nullopt;
}

/// The defined length of the Pixel Data element whose value starts at offset, from the
/// element's own header in the file: (7FE0,0010), in explicit VR with VR OW, or OB in
/// little endian (GDCM swaps the bytes of OW values only).
std::optional<uint32_t> pixelDataLength(int fd, uint64_t offset, Encoding encoding) {
    const size_t headerBytes = encoding.explicitVr ? 12 : 8;
    unsigned char header[12];
    if (offset < headerBytes || !readAt(fd, reinterpret_cast<char*>(header), headerBytes, offset - headerBytes))
        return std::nullopt;
    const auto number = [&encoding](const unsigned char* bytes, int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) value |= uint32_t(bytes[encoding.bigEndian ? size - 1 - i : i]) << (8 * i);
        return value;
    };
    if (number(header, 2) != 0x7FE0 || number(header + 2, 2) != 0x0010) return std::nullopt;
    const bool wordVr = header[5] == 'W' || (header[5] == 'B' && !encoding.bigEndian);
    if (encoding.explicitVr && !(header[4] == 'O' && wordVr && header[6] == 0 && header[7] == 0)) return std::nullopt;
    const uint32_t length = number(header + headerBytes - 4, 4);
    if (length == 0xFFFFFFFFu) return std::nullopt;
    return length;
}

/// The samples of image when it is grey 16-bit words that GDCM only masks or sign-extends:
/// every bit of a word below the stored ones is part of the value.
std::optional<size_t> plainWordSamples(const gdcm::Image& image, const TS& syntax) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    const PI::PIType pi = image.GetPhotometricInterpretation();
    const unsigned bitsStored = format.GetBitsStored();
    const bool plain = image.GetTransferSyntax() == syntax && !image.GetNeedByteSwap() &&
                       format.GetBitsAllocated() == 16 && format.GetSamplesPerPixel() == 1 && bitsStored >= 1 &&
                       bitsStored <= 16 && format.GetHighBit() + 1u == bitsStored &&
                       format.GetPixelRepresentation() <= 1 && (pi == PI::MONOCHROME1 || pi == PI::MONOCHROME2);
    if (!plain) return std::nullopt;
    size_t count = 1;
    for (unsigned i = 0; i < image.GetNumberOfDimensions(); ++i) {
        const size_t dimension = image.GetDimension(i);
        if (dimension == 0 || dimension > kMaxSamples / count) return std::nullopt;
        count *= dimension;
    }
    return count;
}

}  // namespace

bool decodeUncompressedWords(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                             ReadResult& result) {
    const TS& syntax = header.GetFile().GetHeader().GetDataSetTransferSyntax();
    const std::optional<Encoding> encoding = encodingOf(syntax);
    if (!encoding) return false;
    const std::optional<uint64_t> offset = file.valueOffset(kPixelData);
    if (!offset) return false;

    protocol::UniqueFd fd(open(file.path(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!fd.valid() || fstat(fd.get(), &status) != 0) return false;
    const std::optional<uint32_t> length = pixelDataLength(fd.get(), *offset, *encoding);
    // Nothing may follow the Pixel Data: the header then holds every other element.
    if (!length || *offset + *length != static_cast<uint64_t>(status.st_size)) return false;

    std::string metadata = metadataJson(header.GetFile());
    gdcm::DataElement pixelData(kPixelData);
    pixelData.SetVR(encoding->explicitVr ? gdcm::VR::OW : gdcm::VR::INVALID);
    pixelData.SetVL(*length);
    header.GetFile().GetDataSet().Insert(pixelData);
    HeaderImageReader reader;
    if (!reader.readImageOf(header.GetFile())) return false;
    const gdcm::Image& image = reader.GetImage();
    const std::optional<size_t> count = plainWordSamples(image, syntax);
    if (!count || storedPixelBytes(image) > *length) return false;

    const size_t bytes = *count * sizeof(uint16_t);
    const std::unique_ptr<char[]> words(new char[bytes]);
    if (!readAt(fd.get(), words.get(), bytes, *offset)) return false;
    float* samples = allocate(*count);
    if (!samples) throw std::bad_alloc();
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    convertStoredWords(words.get(), *count, encoding->bigEndian, format.GetBitsStored(),
                       format.GetPixelRepresentation() == 1, samples);
    result.metadata = std::move(metadata);
    result.samples = samples;
    result.sampleCount = *count;
    result.components = 1;
    result.colorMaximum = static_cast<float>(std::ldexp(1.0, format.GetBitsStored()) - 1);
    return true;
}

}  // namespace dicom_codec
