#pragma once
// Little-endian values out of bytes already read from the archive. A value outside
// the bytes is a malformed archive, not a short read.
#include <cstdint>
#include <string_view>

#include "dicom/dicom_error.h"

namespace varnholt {

namespace DICOMZIP {

class LittleEndianBytes {
public:
    explicit LittleEndianBytes(std::string_view bytes) : bytes_(bytes) {}

    size_t size() const { return bytes_.size(); }
    std::string_view slice(size_t position, size_t count) const { return bytes_.substr(position, count); }

    uint16_t u16(uint64_t position) const { return static_cast<uint16_t>(value(position, 2, "Некорректный ZIP")); }
    uint32_t u32(uint64_t position) const { return static_cast<uint32_t>(value(position, 4, "Некорректный ZIP")); }
    uint64_t u64(uint64_t position) const { return value(position, 8, "Некорректный ZIP64"); }

private:
    uint64_t value(uint64_t position, size_t width, const char* failure) const {
        if (position > bytes_.size() || bytes_.size() - position < width) throw DICOMError(failure);
        uint64_t result = 0;
        for (size_t i = width; i-- > 0;) result = result << 8 | static_cast<unsigned char>(bytes_[position + i]);
        return result;
    }

    std::string_view bytes_;
};

}  // namespace DICOMZIP

}  // namespace varnholt
