/*
 * Finds value offsets by stopping a reader just before the value and asking for its stream
 * position. StoredFile answers for Pixel Data from its recorded offset, even when that is empty,
 * and reads the file again for other tags.
 */
#include "worker/value_offset.h"

#include <set>

namespace dicom_codec {

std::optional<uint64_t> valueOffset(const char* path, const gdcm::Tag& tag) {
    gdcm::Reader reader;
    reader.SetFileName(path);
    if (!reader.ReadUpToTag(tag, std::set<gdcm::Tag>{tag})) return std::nullopt;
    return stoppedValueOffset(reader);
}

std::optional<uint64_t> stoppedValueOffset(const gdcm::Reader& reader) {
    const size_t position = reader.GetStreamCurrentPosition();
    if (position == static_cast<size_t>(-1)) return std::nullopt;
    return position;
}

std::optional<uint64_t> StoredFile::valueOffset(const gdcm::Tag& tag) const {
    if (tag == gdcm::Tag(0x7FE0, 0x0010)) return pixelDataOffset_;
    return dicom_codec::valueOffset(path_.c_str(), tag);
}

}  // namespace dicom_codec
