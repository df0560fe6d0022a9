// The central directory headers: every entry is checked here, before anything is
// written, against the archive's structure, names, file types and size limits.
#include <unordered_set>

#include "dicom/dicom_error.h"
#include "zip/zip_bytes.h"
#include "zip/zip_central_directory.h"
#include "zip/zip_name.h"
#include "support/cancelled.h"

namespace varnholt {

namespace DICOMZIP {
namespace {

constexpr uint32_t kHeaderSignature = 0x02014B50;
// The fixed part of a header; the name, extra fields and comment follow it in that order.
constexpr uint64_t kHeaderSize = 46;
constexpr uint16_t kRefusedFlags = 0x2041;  // encrypted, strong encryption, masked headers
constexpr uint16_t kUtf8Flag = 0x0800;
// A 32-bit size or offset with this value means that the real one is in the ZIP64 extra field.
constexpr uint32_t kEscape32 = 0xFFFFFFFF;
constexpr uint16_t kZip64ExtraID = 0x0001;

constexpr uint64_t kMaximumEntrySize = 1'024'000'000;
constexpr uint64_t kMaximumTotalSize = 20'000'000'000;
// Below 1,000 compressed bytes a flat cap replaces the ratio: 10 bytes may unpack to 1,000,000,
// while 2,000 bytes may unpack to 2,000,000. The two rules meet at 1,000 bytes, where both allow
// 1,000,000.
constexpr uint64_t kSmallCompressedSize = 1'000;
constexpr uint64_t kMaximumSizeOfSmall = 1'000'000;
constexpr uint64_t kMaximumRatio = 1'000;

constexpr const char* kLimitMessage = "ZIP превышает лимит размера, коэффициента сжатия или содержит неверное смещение";

// Replaces the sizes and offset that are 0xFFFFFFFF with the values of the ZIP64
// extended information field.
void applyExtraFields(const LittleEndianBytes& directory, uint64_t start, uint64_t end, uint32_t size32,
                      uint32_t compressed32, uint32_t offset32, Entry& entry) {
    uint64_t position = start;
    // The subtraction cannot wrap, because each field is checked to finish by end before position
    // moves there. One to three leftover bytes are too few for an id and a length and are ignored.
    while (end - position >= 4) {
        const uint16_t id = directory.u16(position);
        const uint64_t dataStart = position + 4;
        const uint64_t dataEnd = dataStart + directory.u16(position + 2);
        if (dataEnd > end) throw DICOMError("Повреждены extra-поля ZIP");
        if (id == kZip64ExtraID) {
            uint64_t cursor = dataStart;
            auto next = [&] {
                if (dataEnd - cursor < 8) throw DICOMError("Неполный ZIP64 entry");
                const uint64_t value = directory.u64(cursor);
                cursor += 8;
                return value;
            };
            // The field stores only the escaped values, in this fixed order, so the three calls
            // must not be rearranged. If only the offset is escaped, its value is the first eight
            // bytes.
            if (size32 == kEscape32) entry.size = next();
            if (compressed32 == kEscape32) entry.compressed = next();
            if (offset32 == kEscape32) entry.offset = next();
        }
        position = dataEnd;
    }
}

bool isAcceptableMode(uint32_t externalAttributes, bool directory) {
    // The upper 16 bits hold the Unix mode. A regular file (0x8000) and a zero mode both pass the
    // 0x7000 test; a symbolic link (0xA000) leaves 0x2000 and is refused. A directory mode
    // (0x4000) is accepted only if the name ended in a slash.
    const uint32_t mode = externalAttributes >> 16;
    if ((mode & 0x7000) == 0) return true;  // regular file or no Unix mode
    return (mode & 0xF000) == 0x4000 && directory;
}

bool exceedsLimits(const Entry& entry, uint64_t total, uint64_t directoryOffset) {
    if (entry.size > kMaximumEntrySize || entry.compressed > kMaximumEntrySize) return true;
    // total never exceeds the maximum, since only sizes that passed this test are added, so the
    // subtraction cannot wrap. With 19,500,000,000 already counted, an entry of 600,000,000 is
    // refused.
    if (entry.size > kMaximumTotalSize - total) return true;
    // The compressed size is bounded above, so the product cannot overflow.
    const bool tooExpanded = entry.compressed < kSmallCompressedSize ? entry.size > kMaximumSizeOfSmall
                                                                     : entry.size > kMaximumRatio * entry.compressed;
    return tooExpanded || entry.offset >= directoryOffset;
}

}  // namespace

std::vector<Entry> readEntries(std::string_view directoryBytes, const DirectoryLocation& location,
                               std::stop_token stop) {
    const LittleEndianBytes directory(directoryBytes);
    std::vector<Entry> entries;
    std::unordered_set<std::string> keys;
    uint64_t total = 0;
    uint64_t cursor = 0;
    for (uint64_t index = 0; index < location.entries; ++index) {
        throwIfStopped(stop);
        // If the end record claims more headers than the directory holds, the loop fails here,
        // either on the signature or on the bounds check inside u32.
        if (directory.u32(cursor) != kHeaderSignature) throw DICOMError("Повреждён каталог ZIP");

        Entry entry;
        entry.flags = directory.u16(cursor + 8);
        const uint16_t method = directory.u16(cursor + 10);
        // The mask 0xFFF7 leaves out only bit 3, so the methods that pass are 0 and 8.
        if ((entry.flags & kRefusedFlags) != 0 || (method & 0xFFF7) != 0)
            throw DICOMError("Нужен ZIP без пароля, с методом Store или Deflate");
        entry.method = method;
        if (directory.u16(cursor + 34) != 0) throw DICOMError("Часть ZIP находится на другом томе");

        const uint64_t nameLength = directory.u16(cursor + 28);
        const uint64_t extraLength = directory.u16(cursor + 30);
        const uint64_t commentLength = directory.u16(cursor + 32);
        const uint64_t nameStart = cursor + kHeaderSize;
        const uint64_t extraStart = nameStart + nameLength;
        // The lengths are 16-bit values added in 64 bits, so the sum cannot overflow. It must be
        // checked before the slice below. A name of 8 bytes and an extra part of 20 put the next
        // header at cursor + 74.
        const uint64_t next = extraStart + extraLength + commentLength;
        if (next > directory.size()) throw DICOMError("Повреждён элемент ZIP");

        // The undecoded bytes are kept because locateEntryData compares them with the name in the
        // local header.
        entry.rawName = std::string(directory.slice(nameStart, nameLength));
        std::optional<std::string> name = decodeName(entry.rawName, (entry.flags & kUtf8Flag) != 0);
        if (!name) throw DICOMError("Неизвестная кодировка имени ZIP");
        // The slash is removed before the key is made, so "a" and "a/" count as the same path and
        // cannot both appear.
        if (!name->empty() && name->back() == '/') {
            entry.directory = true;
            name->pop_back();
        }
        if (!isAcceptablePath(*name) || !keys.insert(pathKey(*name)).second)
            throw DICOMError("ZIP содержит недопустимые или повторяющиеся пути");
        entry.name = std::move(*name);

        if (!isAcceptableMode(directory.u32(cursor + 38), entry.directory))
            throw DICOMError("ZIP со ссылками или специальными файлами не принимается");

        entry.crc = directory.u32(cursor + 16);
        const uint32_t compressed32 = directory.u32(cursor + 20);
        const uint32_t size32 = directory.u32(cursor + 24);
        const uint32_t offset32 = directory.u32(cursor + 42);
        entry.compressed = compressed32;
        entry.size = size32;
        entry.offset = offset32;
        // Runs after the 32-bit values are stored, because it overwrites only the escaped ones,
        // and before the limits, which must see the final values.
        applyExtraFields(directory, extraStart, extraStart + extraLength, size32, compressed32, offset32, entry);

        if (exceedsLimits(entry, total, location.offset)) throw DICOMError(kLimitMessage);
        // Stored data has equal sizes by definition. A directory has no content, and the CRC-32 of
        // no bytes is 0.
        if ((entry.method == 0 && entry.compressed != entry.size) ||
            (entry.directory && (entry.size != 0 || entry.crc != 0)))
            throw DICOMError("Несогласованный размер ZIP-элемента");

        total += entry.size;
        entries.push_back(std::move(entry));
        cursor = next;
    }
    // Catches the opposite case to the signature check: bytes left over after the claimed number
    // of headers.
    if (cursor != directory.size()) throw DICOMError("Число записей не совпадает с размером каталога ZIP");
    return entries;
}

}  // namespace DICOMZIP

}  // namespace varnholt
