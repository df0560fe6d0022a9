#pragma once
// The image plane of one frame as its header describes it.
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "dicom/dicom_tags.h"
#include "dicom/dicom_vector.h"

namespace varnholt {

struct DICOMGeometry {
    DICOMVector origin;        // centre of the first transmitted pixel
    DICOMVector column;        // unit direction in which the column index grows
    DICOMVector row;           // unit direction in which the row index grows
    double columnSpacing = 1;  // mm between neighbouring columns
    double rowSpacing = 1;     // mm between neighbouring rows

    /// From Image Orientation/Position (Patient), Pixel Spacing and Anatomical
    /// Orientation Type; nothing when any of the strict checks fails.
    static std::optional<DICOMGeometry> fromTags(const DICOMTags& tags);

    /// column × row normalised; the zero vector when degenerate.
    DICOMVector normal() const;
    DICOMVector point(double x, double y) const {
        return origin + column * (x * columnSpacing) + row * (y * rowSpacing);
    }

    friend bool operator==(const DICOMGeometry&, const DICOMGeometry&) = default;
};

void to_json(nlohmann::json& json, const DICOMGeometry& geometry);
void from_json(const nlohmann::json& json, DICOMGeometry& geometry);

}  // namespace varnholt
