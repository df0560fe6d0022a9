/*
 * Builds the image plane of a frame from its header text and converts planes to and from JSON.
 * fromTags accepts only a complete and consistent description, and gives nothing rather than a
 * guessed plane.
 */
#include "dicom/dicom_geometry.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "dicom/dicom_document.h"
#include "dicom/dicom_tag_keys.h"

namespace varnholt {

namespace {

// Bounds both the error of each direction's length and the dot product of the two, which is zero
// for perpendicular directions.
constexpr double kUnitTolerance = 0.001;
constexpr double kMaximumSpacing = 1000;

}  // namespace

std::optional<DICOMGeometry> DICOMGeometry::fromTags(const DICOMTags& tags) {
    const auto orientation = DICOMDocument::numbers(findTag(tags, tag_key::kImageOrientationPatient));
    const auto position = DICOMDocument::numbers(findTag(tags, tag_key::kImagePositionPatient));
    const auto spacing = DICOMDocument::numbers(findTag(tags, tag_key::kPixelSpacing));
    if (const auto type = findTag(tags, tag_key::kAnatomicalOrientationType); type && *type != "BIPED")
        return std::nullopt;
    // numbers returns an empty list for absent or unreadable text, so the size checks refuse those
    // cases as well.
    if (orientation.size() != 6 || position.size() != 3 || spacing.size() != 2) return std::nullopt;
    // Written as "not inside" so that an overflow to infinity or NaN refuses too.
    for (double value : spacing)
        if (!(value > 0 && value < kMaximumSpacing)) return std::nullopt;
    const DICOMVector c(orientation[0], orientation[1], orientation[2]);
    const DICOMVector r(orientation[3], orientation[4], orientation[5]);
    if (!(std::abs(c.length() - 1) < kUnitTolerance) || !(std::abs(r.length() - 1) < kUnitTolerance) ||
        !(std::abs(c.dot(r)) < kUnitTolerance))
        return std::nullopt;
    DICOMGeometry geometry;
    geometry.origin = DICOMVector(position[0], position[1], position[2]);
    // Lengths within the tolerance are evened out here: a direction of length 1.0005 is accepted
    // and stored with length 1.
    geometry.column = c.unit();
    geometry.row = r.unit();
    // Pixel Spacing gives the distance between rows first: "0.5\0.7" means 0.5 mm between rows and
    // 0.7 mm between columns.
    geometry.columnSpacing = spacing[1];
    geometry.rowSpacing = spacing[0];
    return geometry;
}

DICOMVector DICOMGeometry::normal() const { return column.cross(row).unit(); }

void to_json(nlohmann::json& json, const DICOMGeometry& geometry) {
    json = {{"origin", geometry.origin},
            {"column", geometry.column},
            {"row", geometry.row},
            {"columnSpacing", geometry.columnSpacing},
            {"rowSpacing", geometry.rowSpacing}};
}

void from_json(const nlohmann::json& json, DICOMGeometry& geometry) {
    // at() throws when a member is missing, so these names must stay the same as in to_json.
    geometry.origin = json.at("origin").get<DICOMVector>();
    geometry.column = json.at("column").get<DICOMVector>();
    geometry.row = json.at("row").get<DICOMVector>();
    geometry.columnSpacing = json.at("columnSpacing").get<double>();
    geometry.rowSpacing = json.at("rowSpacing").get<double>();
}

}  // namespace varnholt
