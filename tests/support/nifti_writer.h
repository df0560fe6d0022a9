#pragma once
// NIfTI-1 files built byte by byte for the readers' tests: every header field the readers
// look at can be set to any value, in either byte order, so each check can be met or
// broken on its own.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace varnholt {

struct NiftiFile {
    bool bigEndian = false;
    int32_t sizeofHdr = 348;
    std::array<int16_t, 8> dim{3, 1, 1, 1, 1, 1, 1, 1};
    int16_t intentCode = 0;
    int16_t datatype = 2;  // uint8
    int16_t bitpix = 8;
    std::array<float, 8> pixdim{1, 1, 1, 1, 0, 0, 0, 0};
    float voxOffset = 352;
    float sclSlope = 0, sclInter = 0;
    uint8_t xyztUnits = 2;  // millimetres
    int16_t qformCode = 0, sformCode = 0;
    std::array<float, 3> quatern{};  // b, c, d
    std::array<float, 3> qoffset{};
    std::array<std::array<float, 4>, 3> srow{};
    std::array<uint8_t, 4> magic{'n', '+', '1', 0};
    std::array<uint8_t, 4> extension{};
    /// The voxel values, little-endian, each voxelSize bytes (swapped on writing when the
    /// file is big-endian); written at vox_offset (rounded down, at least 352).
    std::vector<uint8_t> voxels;
    int voxelSize = 1;
    /// Cut or zero-padded to this length when given.
    std::optional<size_t> length;

    template <typename T>
    NiftiFile& withVoxels(const std::vector<T>& values) {
        voxelSize = static_cast<int>(sizeof(T));
        voxels.resize(values.size() * sizeof(T));
        if (!values.empty()) std::memcpy(voxels.data(), values.data(), voxels.size());
        return *this;
    }
    /// dim[1…3] with dim[0] 3.
    NiftiFile& withSize(int i, int j, int k) {
        dim[0] = 3;
        dim[1] = static_cast<int16_t>(i);
        dim[2] = static_cast<int16_t>(j);
        dim[3] = static_cast<int16_t>(k);
        return *this;
    }
};

/// The file's bytes.
std::vector<uint8_t> niftiBytes(const NiftiFile& file);

}  // namespace varnholt
