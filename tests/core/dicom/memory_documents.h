#pragma once
// Documents built directly in memory, as the header reader would have produced them,
// for tests that need no file.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "dicom/dicom_document.h"

namespace varnholt {

/// A document of the given URL and attributes; a 2 × 2 image unless tags say otherwise.
inline DICOMDocumentRef memoryDocument(std::string url, DICOMTags tags, std::vector<DICOMTags> frameTags = {}) {
    tags.try_emplace("00280010", "2");
    tags.try_emplace("00280011", "2");
    return std::make_shared<const DICOMDocument>(
        DICOMDocument{std::move(url), std::move(tags), std::move(frameTags), {}, {}});
}

/// Orientation, position and spacing of a plane through (x, y, z) with the given row
/// and column directions (exactly as written into the attribute text).
inline DICOMTags planeTags(std::string orientation, double x, double y, double z) {
    return {
        {"00200037", std::move(orientation)}, {"00200032", fmt::format("{}\\{}\\{}", x, y, z)}, {"00280030", "1\\1"}};
}

/// An axial plane (normal +z) at height z.
inline DICOMTags axialTags(double z) { return planeTags("1\\0\\0\\0\\1\\0", 0, 0, z); }

/// The attributes with more attributes added (or replaced).
inline DICOMTags withTags(DICOMTags tags, const DICOMTags& more) {
    for (const auto& [key, value] : more) tags[key] = value;
    return tags;
}

}  // namespace varnholt
