/*
 * Turns a frame's plane geometry into a rectangle with a centre, two half-edge vectors and a
 * normal, and tests it against other rectangles or points. Both tests work on projections, so
 * distance along the normal has to be checked by the caller.
 */
#include "volume/dicom_slice_field.h"

#include <array>
#include <cmath>

namespace varnholt {

namespace {

constexpr double kContainsTolerance = 0.001;  // mm

}  // namespace

std::optional<DICOMSliceField> DICOMSliceField::of(const DICOMFrame& frame) {
    if (!frame.document || !frame.document->isImage()) return std::nullopt;
    const auto geometry = frame.geometry();
    if (!geometry) return std::nullopt;
    const double columns = frame.document->columns(), rows = frame.document->rows();
    DICOMSliceField field;
    // With 512 columns the centre lies 255.5 spacings from the first pixel centre, while the half
    // width below is 256 spacings, as it includes the outer half pixel.
    field.center = geometry->origin + geometry->column * ((columns - 1) / 2 * geometry->columnSpacing) +
                   geometry->row * ((rows - 1) / 2 * geometry->rowSpacing);
    field.horizontal = geometry->column * (geometry->columnSpacing * columns / 2);
    field.vertical = geometry->row * (geometry->rowSpacing * rows / 2);
    field.normal = geometry->normal();
    if (!std::isfinite(field.center.length()) || !(field.horizontal.length() > 0) || !(field.vertical.length() > 0))
        return std::nullopt;
    return field;
}

bool DICOMSliceField::overlaps(const DICOMSliceField& other) const {
    const DICOMVector offset = other.center - center;
    // Crossing the normal with an edge gives the in-plane direction perpendicular to that edge.
    const std::array<DICOMVector, 4> axes = {normal.cross(horizontal), normal.cross(vertical),
                                             normal.cross(other.horizontal), normal.cross(other.vertical)};
    for (const DICOMVector& axis : axes) {
        // The axes need not be unit length: reach and offset scale alike. Rectangles that merely
        // touch do not overlap.
        const double reach = std::abs(horizontal.dot(axis)) + std::abs(vertical.dot(axis)) +
                             std::abs(other.horizontal.dot(axis)) + std::abs(other.vertical.dot(axis));
        if (!(std::abs(offset.dot(axis)) < reach)) return false;
    }
    return true;
}

bool DICOMSliceField::contains(DICOMVector point) const {
    const DICOMVector offset = point - center;
    for (const DICOMVector& half : {horizontal, vertical}) {
        // unit() is the zero vector for a zero or non-finite length: such an axis projects as 0.
        if (!(std::abs(offset.dot(half.unit())) <= half.length() + kContainsTolerance)) return false;
    }
    return true;
}

}  // namespace varnholt
