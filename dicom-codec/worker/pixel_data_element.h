#pragma once
// The Pixel Data element of a file whose header read stopped at it: its VR and length
// read from the element's own bytes, for decoding the pixels without GDCM reading the
// file again.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <gdcmReader.h>

#include "protocol/unique_fd.h"
#include "worker/value_offset.h"

namespace dicom_codec {

inline constexpr uint32_t kUndefinedLength = 0xFFFFFFFFu;

struct PixelDataElement {
    protocol::UniqueFd fd;  // the file, open for reading
    uint64_t fileSize = 0;
    uint64_t valueOffset = 0;
    bool explicitVr = false;
    bool bigEndian = false;
    char vr[2] = {' ', ' '};  // "OW" or "OB" in explicit VR
    uint32_t length = 0;      // kUndefinedLength for encapsulated Pixel Data
};

/// Reads size bytes of fd at offset; false when the file ends or fails first.
bool readAt(int fd, char* buffer, size_t size, uint64_t offset);

/// The Pixel Data element (7FE0,0010) of file, which header read up to it with it
/// skipped, when its data set is implicit or explicit VR little endian, explicit VR big
/// endian or encapsulated, and its VR, in explicit VR, is OB or OW. Nothing otherwise.
std::optional<PixelDataElement> pixelDataElement(const gdcm::Reader& header, const StoredFile& file);

}  // namespace dicom_codec
