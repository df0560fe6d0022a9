#include "worker/value_offset.h"

#include <set>

#include <gdcmReader.h>

namespace dicom_codec {

std::optional<uint64_t> valueOffset(const char* path, const gdcm::Tag& tag) {
    gdcm::Reader reader;
    reader.SetFileName(path);
    if (!reader.ReadUpToTag(tag, std::set<gdcm::Tag>{tag})) return std::nullopt;
    const size_t position = reader.GetStreamCurrentPosition();
    if (position == static_cast<size_t>(-1)) return std::nullopt;
    return position;
}

}  // namespace dicom_codec
