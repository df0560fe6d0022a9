#pragma once
// A teaching MRI volume read from one single-file NIfTI-1 (".nii") held in memory: the
// header checked strictly, the intensities scaled, the voxel-to-patient matrix kept when
// the file has one, and 8-bit grey slices along the three voxel axes for display.
// Voxel (i, j, k) is values[i + dimensions[0] × (j + dimensions[1] × k)] (file order).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

struct NiftiVolume {
    /// A closed range of values, lower ≤ upper.
    struct Range {
        float lower = 0, upper = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    /// width × height grey bytes, row by row from the top.
    struct Slice {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };

    std::array<int, 3> dimensions{};  // dim[1], dim[2], dim[3]: voxels along I, J, K
    std::array<float, 3> spacing{};   // |pixdim[1…3]|, millimetres
    /// Row-major 4 × 4 voxel-to-patient matrix (last row 0, 0, 0, 1) from the sform, else
    /// the qform; none when the file has neither.
    std::optional<std::array<float, 16>> affine;
    std::shared_ptr<const std::vector<float>> values;  // scaled, never copied
    Range range;                                       // smallest … largest value

    /// Reads the whole content of one file; throws VolumeError with the reason. Runs in
    /// the caller's background task; reads the bytes once, front to back.
    static NiftiVolume fromData(std::span<const uint8_t> data);

    /// Fills its bytes with the next bytes of a file, front to back; throws when it
    /// cannot.
    using ReadBytes = std::function<void(std::span<uint8_t>)>;
    /// The same volume as fromData on the file's content, from a file of `fileSize` bytes
    /// read through `read`, every byte once and in order: the stored values straight into
    /// the storage of the scaled ones, which are then swapped and scaled in place. Throws
    /// VolumeError as fromData does (a header it refuses stops the reading there), and
    /// whatever `read` throws.
    static NiftiVolume fromFile(uint64_t fileSize, const ReadBytes& read);

    /// The slice perpendicular to a voxel axis (clamped to 0…2) at an index (clamped to
    /// the axis), through a value window (the whole range when none is given). Its image
    /// columns run along the lower of the two other axes, its rows up the higher one.
    Slice slice(int axis, int index, std::optional<Range> window = std::nullopt) const;
    /// The two voxel axes in the plane of a slice perpendicular to `axis` (0…2), lower
    /// first: the slice's columns run along the first, its rows along the second.
    static std::array<int, 2> inPlaneAxes(int axis);
    /// The anatomical plane nearest to the slices perpendicular to a voxel axis.
    std::string nativePlaneDescription(int axis) const;
    /// Whether the orientation matrix was kept.
    std::string_view orientationNote() const;
};

}  // namespace varnholt
