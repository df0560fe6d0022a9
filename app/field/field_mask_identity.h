#pragma once
// Which label mask a view of the field was made for, without keeping the mask alive: two
// masks are the same while they share one voxel buffer (copies of a preparation do), and
// a mask made anew is another one even where it reuses the address of a freed one.
#include <cstdint>
#include <memory>
#include <vector>

#include "reconstruction/mri_segmentation.h"

namespace varnholt {

class FieldMaskIdentity {
public:
    FieldMaskIdentity() = default;
    explicit FieldMaskIdentity(const MRISegmentation& mask) : voxels_(mask.mask) {}

    friend bool operator==(const FieldMaskIdentity& a, const FieldMaskIdentity& b) {
        return !a.voxels_.owner_before(b.voxels_) && !b.voxels_.owner_before(a.voxels_);
    }

private:
    std::weak_ptr<const std::vector<std::uint8_t>> voxels_;
};

}  // namespace varnholt
