#pragma once
// Little-endian numbers in a run of bytes, whose length the caller has checked.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dicom_codec {

inline uint16_t le16At(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

inline uint32_t le32At(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(le16At(bytes, at)) | static_cast<uint32_t>(le16At(bytes, at + 2)) << 16;
}

}  // namespace dicom_codec
