/*
 * Describes the Pixel Data element from the file's own bytes. The header read supplies the
 * transfer syntax and the value's offset; the file is then opened again and the element header
 * just before that offset is checked for tag and VR before its length is taken. A mismatch at any
 * step gives nothing.
 */
#include "worker/pixel_data_element.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dicom_codec {
namespace {

using TS = gdcm::TransferSyntax;

}  // namespace

// pread may return fewer bytes than asked, so the loop goes on from where it stopped. On false the
// buffer may be partly filled.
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

std::optional<PixelDataElement> pixelDataElement(const gdcm::Reader& header, const StoredFile& file) {
    PixelDataElement element;
    const TS& syntax = header.GetFile().GetHeader().GetDataSetTransferSyntax();
    element.explicitVr = syntax.IsExplicit();
    element.bigEndian = syntax.GetSwapCode() == gdcm::SwapCode::BigEndian;
    // Not a deflated data set: its file offsets mean nothing.
    const bool known = syntax == TS::ImplicitVRLittleEndian || syntax == TS::ExplicitVRLittleEndian ||
                       syntax == TS::ExplicitVRBigEndian || (syntax.IsEncapsulated() && !element.bigEndian);
    const std::optional<uint64_t> offset = file.valueOffset(gdcm::Tag(0x7FE0, 0x0010));
    if (!known || !offset) return std::nullopt;
    element.valueOffset = *offset;

    element.fd.reset(open(file.path(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!element.fd.valid() || fstat(element.fd.get(), &status) != 0) return std::nullopt;
    element.fileSize = static_cast<uint64_t>(status.st_size);

    // Explicit VR takes tag 4, VR 2, reserved 2 and length 4 bytes; implicit VR only tag 4 and
    // length 4.
    const size_t headerBytes = element.explicitVr ? 12 : 8;
    unsigned char bytes[12];
    // The comparison comes first because the unsigned subtraction would wrap for a smaller offset.
    if (*offset < headerBytes ||
        !readAt(element.fd.get(), reinterpret_cast<char*>(bytes), headerBytes, *offset - headerBytes))
        return std::nullopt;
    // Bytes E0 7F in little endian and 7F E0 in big endian both give 0x7FE0.
    const auto number = [&element](const unsigned char* at, int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) value |= uint32_t(at[element.bigEndian ? size - 1 - i : i]) << (8 * i);
        return value;
    };
    if (number(bytes, 2) != 0x7FE0 || number(bytes + 2, 2) != 0x0010) return std::nullopt;
    if (element.explicitVr) {
        if (bytes[4] != 'O' || (bytes[5] != 'W' && bytes[5] != 'B') || bytes[6] != 0 || bytes[7] != 0)
            return std::nullopt;
        element.vr[0] = 'O';
        element.vr[1] = static_cast<char>(bytes[5]);
    }
    // The length is the last four bytes in both layouts.
    element.length = number(bytes + headerBytes - 4, 4);
    return element;
}

}  // namespace dicom_codec
