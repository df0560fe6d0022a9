#pragma once
// One native slice of a volume drawn twice for the label check: the windowed grey frame,
// and the same frame with the boundary voxels of one mask label painted in the contour
// colour, with the label's voxel count on the slice and the label voxel nearest the
// label's centre in the slice plane as the point the MPR crosshair can be sent to.
//
// Slices run along the volume's third voxel axis; one pixel per voxel, nothing resampled.
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "dicom/dicom_vector.h"

namespace varnholt {

struct DICOMVolume;
struct DICOMWindow;
struct MRISegmentation;

/// The largest frame the check draws at source resolution, pixels.
inline constexpr std::int64_t kMaskSliceMaximumPixels = 4 * 1024 * 1024;

struct MRIMaskSlice {
    /// Straight-alpha RGBA8 pixels, `columns` × `rows`, rows of 4 × columns bytes from the
    /// top; alpha always 255. Shared and never changed after the render.
    std::shared_ptr<const std::vector<std::uint8_t>> source;
    std::shared_ptr<const std::vector<std::uint8_t>> contour;
    int columns = 0, rows = 0;
    int slice = 0;                            ///< on the third voxel axis, from 0
    std::uint8_t label = 0;                   ///< 1 … 255
    std::int64_t count = 0;                   ///< voxels of the slice carrying the label
    bool flipped = false;                     ///< rows drawn bottom-up: the row step points mostly head-wards
    std::optional<std::int64_t> targetIndex;  ///< into the volume's voxels; none without the label

    /// Throws DICOMError "Проверьте выбранную метку и размеры маски." (mask size, slice,
    /// label 0 or no statistics), "Кадр больше 4 Мп. Проверка контура в исходном
    /// разрешении недоступна." (above kMaskSliceMaximumPixels) or "Не удалось построить
    /// кадр.", or Cancelled (checked before the buffers and at every row).
    static MRIMaskSlice render(const DICOMVolume& volume, const DICOMWindow& window,
                               const MRISegmentation& segmentation, std::uint8_t label, int slice,
                               std::stop_token stop = {});

    /// The patient position of the target voxel, or nothing when this record was not
    /// rendered for these arguments (another slice or label, or a mask whose voxel at the
    /// target no longer carries the label).
    std::optional<DICOMVector> target(const DICOMVolume& volume, const MRISegmentation& segmentation,
                                      std::uint8_t label, int slice) const;
};

}  // namespace varnholt
