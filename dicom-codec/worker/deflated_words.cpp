#include "worker/deflated_words.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include <zlib.h>

#include "protocol/unique_fd.h"
#include "worker/header_image.h"
#include "worker/little_endian_bytes.h"
#include "worker/memory_refusal.h"
#include "worker/metadata_json.h"
#include "worker/pixel_decoder.h"
#include "worker/stored_pixel_check.h"
#include "worker/uncompressed_words.h"

namespace dicom_codec {
namespace {

// The most words taken this way (plainWordSamples holds at most kMaxSamples): a data set
// that inflates to more than its header and these goes GDCM's way.
constexpr size_t kMaximumWordBytes = kMaxSamples * sizeof(uint16_t);
// The file is read in pieces of this size; its group 0002 must lie in the first.
constexpr size_t kPieceBytes = 64 << 10;
// Kept between files up to this size (as the worker keeps its other buffers).
constexpr size_t kKeptBytes = 32 << 20;
// zlib counts the bytes of one call in 32 bits.
constexpr size_t kMostPerCall = 1u << 30;
// An explicit VR little endian element header with a 4-byte length: tag, VR, 2 reserved, length.
constexpr size_t kLongHeaderBytes = 12;
// The smallest header of an element: tag, VR, 2-byte length.
constexpr size_t kShortHeaderBytes = 8;

/// VRs whose explicit little endian header carries a 4-byte length.
bool hasLongLength(std::string_view vr) {
    static constexpr std::string_view kLong[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ",
                                                 "SV", "UC", "UN", "UR", "UT", "UV"};
    return std::find(std::begin(kLong), std::end(kLong), vr) != std::end(kLong);
}

/// Reads up to size bytes from fd's current position; the count, or nothing on failure.
std::optional<size_t> readSome(int fd, char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

/// inflateRest, or nothing when room for the inflated bytes is refused: the file is then
/// GDCM's to read as if this had not been tried, the note of a refusal as it was before.
std::optional<size_t> inflatedOrNothing(int fd, std::span<char> head, size_t headBytes, size_t start, size_t limit,
                                        InflatedBytes& out) {
    const bool refusedBefore = takeRefusedMemory();
    std::optional<size_t> inflated;
    try {
        inflated = inflateRest(fd, head, headBytes, start, limit, out);
    } catch (const std::bad_alloc&) {
        out.trim(0);
        takeRefusedMemory();
    }
    if (refusedBefore) noteRefusedMemory();
    return inflated;
}

}  // namespace

void InflatedBytes::grow(size_t bytes, size_t kept) {
    if (bytes <= capacity_) return;
    auto larger = std::make_unique_for_overwrite<char[]>(bytes);
    if (kept > 0) std::memcpy(larger.get(), data_.get(), kept);
    data_ = std::move(larger);
    capacity_ = bytes;
}

void InflatedBytes::trim(size_t bytes) {
    if (capacity_ <= bytes) return;
    data_.reset();
    capacity_ = 0;
}

std::optional<size_t> dataSetStart(std::string_view file) {
    size_t at = file.size() >= 132 && file.substr(128, 4) == "DICM" ? 132 : 0;
    while (at + kShortHeaderBytes <= file.size() && le16At(file, at) == 0x0002) {
        const bool longLength = hasLongLength(file.substr(at + 4, 2));
        const size_t headerBytes = longLength ? kLongHeaderBytes : kShortHeaderBytes;
        if (at + headerBytes > file.size()) return std::nullopt;
        const uint64_t length = longLength ? le32At(file, at + 8) : le16At(file, at + 6);
        if (length > file.size() - at - headerBytes) return std::nullopt;
        at += headerBytes + static_cast<size_t>(length);
    }
    // Cut inside an element header: what follows cannot be told.
    if (at < file.size() && at + kShortHeaderBytes > file.size()) return std::nullopt;
    return at;
}

std::optional<size_t> inflateRest(int fd, std::span<char> head, size_t headBytes, size_t start, size_t limit,
                                  InflatedBytes& out) {
    if (start > headBytes) return std::nullopt;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    // Deflated medical images shrink to about a third; start from there.
    out.grow(std::min(limit, std::max<size_t>(4 * headBytes, 1 << 20)), 0);
    z.next_in = reinterpret_cast<Bytef*>(head.data() + start);
    z.avail_in = static_cast<uInt>(headBytes - start);
    size_t inflated = 0;
    int status = Z_OK;
    bool atEnd = headBytes < head.size();
    for (;;) {
        if (z.avail_in == 0 && !atEnd) {
            const std::optional<size_t> got = readSome(fd, head.data(), head.size());
            if (!got) break;
            atEnd = *got < head.size();
            z.next_in = reinterpret_cast<Bytef*>(head.data());
            z.avail_in = static_cast<uInt>(*got);
        }
        if (inflated >= std::min(out.capacity(), limit)) {
            if (inflated >= limit) break;
            out.grow(std::min(limit, 2 * out.capacity()), inflated);
        }
        // Room up to the limit only, however large the bytes kept from an earlier file.
        const size_t room = std::min(out.capacity(), limit) - inflated;
        z.next_out = reinterpret_cast<Bytef*>(out.data() + inflated);
        z.avail_out = static_cast<uInt>(std::min(room, kMostPerCall));
        status = inflate(&z, Z_NO_FLUSH);
        inflated = static_cast<size_t>(reinterpret_cast<char*>(z.next_out) - out.data());
        if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR)) break;
        if (status == Z_BUF_ERROR && z.avail_in == 0 && atEnd) break;  // the file ends inside the stream
    }
    // What follows the stream's end (GDCM's writer adds a checksum and the length) is not
    // part of the data set, as for GDCM's reader.
    inflateEnd(&z);
    if (status != Z_STREAM_END) return std::nullopt;
    return inflated;
}

bool decodeDeflatedWords(gdcm::Reader& header, const StoredFile& file, const SampleAllocator& allocate,
                         ReadResult& result) {
    // Kept from file to file: the file's pieces and its inflated data set.
    thread_local std::vector<char> piece(kPieceBytes);
    thread_local InflatedBytes inflatedBytes;
    struct Trim {
        ~Trim() { inflatedBytes.trim(kKeptBytes); }
    } trim;

    const uint64_t pixelDataAt = header.GetFile().GetDataSet().GetLength<gdcm::ExplicitDataElement>();
    const protocol::UniqueFd fd(open(file.path(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return false;
    const std::optional<size_t> headBytes = readSome(fd.get(), piece.data(), piece.size());
    if (!headBytes) return false;
    const std::optional<size_t> start = dataSetStart(std::string_view(piece.data(), *headBytes));
    if (!start) return false;
    const std::optional<size_t> inflated = inflatedOrNothing(
        fd.get(), piece, *headBytes, *start, pixelDataAt + kLongHeaderBytes + kMaximumWordBytes, inflatedBytes);
    if (!inflated) return false;

    // The Pixel Data, of defined length, must be the last element of the data set.
    const std::string_view data(inflatedBytes.data(), *inflated);
    if (pixelDataAt > data.size() || data.size() - pixelDataAt < kLongHeaderBytes) return false;
    const std::string_view element = data.substr(static_cast<size_t>(pixelDataAt));
    const std::string_view vr = element.substr(4, 2);
    if (le16At(element, 0) != 0x7FE0 || le16At(element, 2) != 0x0010 || (vr != "OW" && vr != "OB") ||
        le16At(element, 6) != 0 || le32At(element, 8) != element.size() - kLongHeaderBytes)
        return false;
    const uint32_t length = le32At(element, 8);

    std::string metadata = metadataJson(header.GetFile());
    gdcm::DataElement pixelData(gdcm::Tag(0x7FE0, 0x0010));
    pixelData.SetVR(vr == "OW" ? gdcm::VR::OW : gdcm::VR::OB);
    pixelData.SetVL(length);
    HeaderImageReader reader;
    if (!reader.readImageWith(header.GetFile(), pixelData)) return false;
    const gdcm::Image& image = reader.GetImage();
    const std::optional<size_t> count = plainWordSamples(image);
    if (!count || storedPixelBytes(image) > length || length / 2 < *count) return false;

    ReadResult decoded;
    decodePlainWords(image, element.data() + kLongHeaderBytes, *count, false, allocate, decoded);
    decoded.metadata = std::move(metadata);
    result = std::move(decoded);
    return true;
}

}  // namespace dicom_codec
