#include "support/nifti_writer.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

namespace {

class Writer {
public:
    Writer(std::vector<uint8_t>& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    template <typename T>
    void put(size_t offset, T value) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        putSwapped(offset, raw, sizeof(T));
    }
    void putSwapped(size_t offset, const uint8_t* raw, size_t size) {
        for (size_t n = 0; n < size; ++n) bytes_[offset + n] = raw[bigEndian_ ? size - 1 - n : n];
    }

private:
    std::vector<uint8_t>& bytes_;
    bool bigEndian_;
};

}  // namespace

std::vector<uint8_t> niftiBytes(const NiftiFile& file) {
    const size_t dataAt = std::isfinite(file.voxOffset) && file.voxOffset > 352
                              ? static_cast<size_t>(std::floor(file.voxOffset))
                              : size_t{352};
    std::vector<uint8_t> bytes(dataAt + file.voxels.size(), 0);
    Writer out(bytes, file.bigEndian);
    out.put<int32_t>(0, file.sizeofHdr);
    for (size_t i = 0; i < 8; ++i) out.put<int16_t>(40 + 2 * i, file.dim[i]);
    out.put<int16_t>(68, file.intentCode);
    out.put<int16_t>(70, file.datatype);
    out.put<int16_t>(72, file.bitpix);
    for (size_t i = 0; i < 8; ++i) out.put<float>(76 + 4 * i, file.pixdim[i]);
    out.put<float>(108, file.voxOffset);
    out.put<float>(112, file.sclSlope);
    out.put<float>(116, file.sclInter);
    bytes[123] = file.xyztUnits;
    out.put<int16_t>(252, file.qformCode);
    out.put<int16_t>(254, file.sformCode);
    for (size_t i = 0; i < 3; ++i) {
        out.put<float>(256 + 4 * i, file.quatern[i]);
        out.put<float>(268 + 4 * i, file.qoffset[i]);
        for (size_t j = 0; j < 4; ++j) out.put<float>(280 + 16 * i + 4 * j, file.srow[i][j]);
    }
    std::copy(file.magic.begin(), file.magic.end(), bytes.begin() + 344);
    std::copy(file.extension.begin(), file.extension.end(), bytes.begin() + 348);
    const size_t size = static_cast<size_t>(std::max(file.voxelSize, 1));
    for (size_t n = 0; n + size <= file.voxels.size(); n += size)
        out.putSwapped(dataAt + n, file.voxels.data() + n, size);
    if (file.length) bytes.resize(*file.length, 0);
    return bytes;
}

}  // namespace varnholt
