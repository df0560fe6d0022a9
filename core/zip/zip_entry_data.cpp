// Local headers are read for every entry before anything is unpacked, so that an
// archive whose entries reuse each other's bytes (one compressed block unpacked again
// and again under many names) is refused before it claims any disk space.
#include "zip/zip_entry_data.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dicom/dicom_error.h"
#include "zip/zip_bytes.h"
#include "support/cancelled.h"

namespace varnholt {

namespace DICOMZIP {
namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint64_t kLocalHeaderSize = 30;

// Where the entry's data starts, after its local header has been checked against the
// directory.
uint64_t dataStart(const ArchiveFile& archive, const Entry& entry, uint64_t directoryOffset) {
    const std::string headerBytes = archive.read(entry.offset, kLocalHeaderSize);
    const LittleEndianBytes header(headerBytes);
    const uint64_t nameLength = header.u16(26);
    const bool matches = header.u32(0) == kLocalSignature && header.u16(6) == entry.flags &&
                         header.u16(8) == entry.method && nameLength == entry.rawName.size() &&
                         archive.read(entry.offset + kLocalHeaderSize, nameLength) == entry.rawName;
    if (!matches) throw DICOMError("Локальный заголовок ZIP не совпал с каталогом");
    const uint64_t start = entry.offset + kLocalHeaderSize + nameLength + header.u16(28);
    if (start > directoryOffset || entry.compressed > directoryOffset - start)
        throw DICOMError("Данные ZIP выходят за пределы архива");
    return start;
}

// The spans [begin, end) of all entries: each must end at or before the next begins.
// A data descriptor after an entry's data is not part of its span; nothing reads it.
void refuseSharedBytes(std::vector<std::pair<uint64_t, uint64_t>> spans) {
    std::sort(spans.begin(), spans.end());
    for (size_t index = 1; index < spans.size(); ++index) {
        if (spans[index].first < spans[index - 1].second) throw DICOMError("Повреждён элемент ZIP");
    }
}

}  // namespace

std::vector<uint64_t> locateEntryData(const ArchiveFile& archive, const std::vector<Entry>& entries,
                                      uint64_t directoryOffset, std::stop_token stop) {
    std::vector<uint64_t> starts;
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    starts.reserve(entries.size());
    spans.reserve(entries.size());
    for (const Entry& entry : entries) {
        throwIfStopped(stop);
        const uint64_t start = dataStart(archive, entry, directoryOffset);
        starts.push_back(start);
        spans.emplace_back(entry.offset, start + entry.compressed);
    }
    refuseSharedBytes(std::move(spans));
    return starts;
}

}  // namespace DICOMZIP

}  // namespace varnholt
