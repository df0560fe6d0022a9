// The small MPR picture of the field's centre: one sagittal slice through the point,
// windowed, with where the point lies in it.
#include <cstddef>
#include <utility>

#include "field/field_preparation.h"
#include "support/cancelled.h"
#include "volume/dicom_reslice.h"
#include "volume/dicom_volume.h"

namespace varnholt {

namespace {

constexpr double kPreviewThickness = 10;
constexpr int kPreviewResolution = 212;

}  // namespace

std::optional<FieldPreview> fieldPreview(const DICOMVolume& volume, const DICOMVector& point, const DICOMWindow& window,
                                         std::stop_token stop) {
    const DICOMReslice plane = reslice(volume, DICOMPlane::sagittal, point, DICOMProjection::slice, kPreviewThickness,
                                       0, 0, kPreviewResolution, stop);
    throwIfStopped(stop);
    FieldPreview preview;
    preview.width = plane.image.width;
    preview.height = plane.image.height;
    preview.rgba = plane.image.rgba(window, false);
    if (preview.width <= 0 || preview.height <= 0 ||
        preview.rgba.size() != static_cast<std::size_t>(preview.width) * preview.height * 4)
        return std::nullopt;
    // Pixel (x, y) covers the step-wide square centred on origin + u·x·step + v·y·step.
    const auto [column, row] = plane.pixel(point);
    preview.x = (column + 0.5) / preview.width;
    preview.y = (row + 0.5) / preview.height;
    return preview;
}

}  // namespace varnholt
