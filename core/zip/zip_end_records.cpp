// The end of central directory record, and for ZIP64 its locator and record.
#include <algorithm>

#include "dicom/dicom_error.h"
#include "zip/zip_bytes.h"
#include "zip/zip_central_directory.h"

namespace varnholt {

namespace DICOMZIP {
namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kLocatorSignature = 0x07064B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint64_t kEndSize = 22;
constexpr uint64_t kLocatorSize = 20;
constexpr uint64_t kZip64EndSize = 56;
// The comment length is a 16-bit field, so the end record starts at most 22 + 65,535 = 65,557
// bytes before the end of the archive.
constexpr uint64_t kMaximumTail = kEndSize + 0xFFFF;
constexpr uint64_t kMaximumEntries = 50'000;
constexpr uint64_t kMaximumDirectorySize = 128'000'000;

// The position of the end record in tail: the last one whose comment reaches exactly
// to the end of the archive.
uint64_t findEndRecord(const LittleEndianBytes& tail) {
    // The tail must hold at least 22 bytes, which locateDirectory checks first, or the subtraction
    // would wrap. With exactly 22 bytes the body runs once, at position 0.
    for (uint64_t position = tail.size() - kEndSize + 1; position-- > 0;) {
        // The length test passes over signature bytes that merely occur in a comment: in a 30-byte
        // tail, a record at 0 must declare a comment of 8 bytes.
        if (tail.u32(position) == kEndSignature && position + kEndSize + tail.u16(position + 20) == tail.size())
            return position;
    }
    throw DICOMError("Не найден каталог ZIP");
}

// Fills location from the ZIP64 record; returns the record's offset.
uint64_t readZip64Records(const ArchiveFile& archive, uint64_t endOffset, DirectoryLocation& location) {
    if (endOffset < kLocatorSize) throw DICOMError("ZIP64 locator отсутствует");
    // The locator is expected directly before the end record, with no gap.
    const uint64_t locatorOffset = endOffset - kLocatorSize;
    const std::string locatorBytes = archive.read(locatorOffset, kLocatorSize);
    const LittleEndianBytes locator(locatorBytes);
    if (locator.u32(0) != kLocatorSignature || locator.u32(4) != 0 || locator.u32(16) != 1)
        throw DICOMError("Некорректный ZIP64 locator");

    const uint64_t recordOffset = locator.u64(8);
    const std::string recordBytes = archive.read(recordOffset, kZip64EndSize);
    const LittleEndianBytes record(recordBytes);
    // The stored record size leaves out its first 12 bytes, the signature and the size field
    // itself, so a 56-byte record stores 44. The two position tests come before the last
    // comparison so that its subtraction cannot wrap.
    const bool valid = record.u32(0) == kZip64EndSignature && record.u32(16) == 0 && record.u32(20) == 0 &&
                       record.u64(24) == record.u64(32) && locatorOffset >= kZip64EndSize &&
                       recordOffset <= locatorOffset - kZip64EndSize &&
                       record.u64(4) == locatorOffset - recordOffset - 12;
    if (!valid) throw DICOMError("Некорректный ZIP64");
    // All three values are replaced, even if only one of them was escaped.
    location.entries = record.u64(32);
    location.size = record.u64(40);
    location.offset = record.u64(48);
    return recordOffset;
}

}  // namespace

DirectoryLocation locateDirectory(const ArchiveFile& archive) {
    const uint64_t tailLength = std::min(archive.size(), kMaximumTail);
    if (tailLength < kEndSize) throw DICOMError("Не найден каталог ZIP");
    const uint64_t tailOffset = archive.size() - tailLength;
    const std::string tailBytes = archive.read(tailOffset, tailLength);
    const LittleEndianBytes tail(tailBytes);
    const uint64_t position = findEndRecord(tail);
    const uint64_t endOffset = tailOffset + position;

    const uint16_t entriesHere = tail.u16(position + 8);
    const uint16_t entriesTotal = tail.u16(position + 10);
    if (tail.u16(position + 4) != 0 || tail.u16(position + 6) != 0 || entriesHere != entriesTotal)
        throw DICOMError("Многотомные ZIP не поддерживаются. Объедините архив.");

    DirectoryLocation location{entriesTotal, tail.u32(position + 12), tail.u32(position + 16)};
    // The directory must end before the end record, or before the ZIP64 record when there is one.
    uint64_t limit = endOffset;
    if (entriesTotal == 0xFFFF || location.size == 0xFFFFFFFF || location.offset == 0xFFFFFFFF)
        limit = readZip64Records(archive, endOffset, location);

    // Checked after the ZIP64 replacement and before extract reads the directory into memory, so
    // this bounds that allocation.
    if (location.entries > kMaximumEntries || location.size > kMaximumDirectorySize)
        throw DICOMError("Каталог ZIP превышает лимит 50 000 файлов");
    // Written as a subtraction because offset + size could wrap with 64-bit values. With a limit
    // of 1,000 and an offset of 100, the size may be at most 900.
    if (location.offset > limit || location.size > limit - location.offset)
        throw DICOMError("Каталог ZIP выходит за пределы данных");
    return location;
}

}  // namespace DICOMZIP

}  // namespace varnholt
