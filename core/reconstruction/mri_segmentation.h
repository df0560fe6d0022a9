#pragma once
// A label mask over the voxels of one series volume: 0 is background, 1 … 255 are
// labelled structures, each with a display name and its statistics (centroid, extent,
// slices) for the 3D field. A mask comes from the caller, or from a NIfTI-1 label file
// that lines up with the series grid voxel for voxel.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "dicom/dicom_vector.h"

namespace varnholt {

struct DICOMVolume;

struct MRISegmentation {
    /// The smallest and largest column, row and slice of one label's voxels.
    struct VoxelBox {
        std::array<int, 3> low{}, high{};
        friend bool operator==(const VoxelBox&, const VoxelBox&) = default;
    };

    struct Stats {
        DICOMVector center;   // patient position of the mean voxel index, mm
        double radiusMM = 0;  // to the farthest corner of the label's voxel box
        int64_t voxelCount = 0;
        bool touchesBoundary = false;  // the box reaches a first or last column, row or slice
        int firstSlice = 0, lastSlice = 0;
        /// The label's voxel box as fromMask measured it; nothing in statistics made otherwise.
        std::optional<VoxelBox> box = std::nullopt;
        friend bool operator==(const Stats&, const Stats&) = default;
    };

    /// One label per voxel, in the order of the volume's values. Shared, never copied.
    std::shared_ptr<const std::vector<uint8_t>> mask;
    std::map<uint8_t, std::string> labels;  // a name for every label that occurs, no other
    std::map<uint8_t, Stats> stats;         // one entry for every label that occurs

    /// The mask with the caller's names (trimmed; "Метка N" where none is given). Throws
    /// DICOMError when the mask does not fit the volume or holds only background, or
    /// Cancelled (checked at every row of voxels).
    static MRISegmentation fromMask(std::vector<uint8_t> mask, const std::map<uint8_t, std::string>& names,
                                    const DICOMVolume& volume, std::stop_token stop = {});
    /// The mask of a NIfTI-1 label file's bytes, which must line up with the volume's
    /// grid one to one (its axes may be permuted or reversed). Throws DICOMError with
    /// the reason, or Cancelled.
    static MRISegmentation fromNIfTI(std::span<const uint8_t> file, const DICOMVolume& volume,
                                     std::stop_token stop = {});
    /// The bytes of a label file before its earliest voxels: the header and its extension flags.
    static constexpr size_t kNIfTIHeadBytes = 352;
    /// The same of a file read in two pieces, its first bytes and the others, whose buffer
    /// becomes the mask where the file's voxels are bytes in the volume's order.
    static MRISegmentation fromNIfTI(std::span<const uint8_t> head, std::vector<uint8_t>&& rest,
                                     const DICOMVolume& volume, std::stop_token stop = {});
};

}  // namespace varnholt
