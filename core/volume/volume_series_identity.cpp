/*
 * Decides whether two documents may share a volume by comparing a fixed list of attributes,
 * stopping at the first difference.
 */
#include "volume/volume_series_identity.h"
#include "dicom/dicom_tag_keys.h"

#include <array>
#include <string_view>

namespace varnholt {

namespace {

// Each key added here makes geometryCheck refuse more series as mixed.
constexpr std::array<std::string_view, 10> kIdentityKeys = {
    tag_key::kPatientID,
    tag_key::kStudyInstanceUID,
    tag_key::kSeriesInstanceUID,
    tag_key::kFrameOfReferenceUID,
    tag_key::kModality,
    tag_key::kImageType,
    tag_key::kEchoNumbers,
    tag_key::kTemporalPositionIdentifier,
    tag_key::kPhotometricInterpretation,
    tag_key::kRescaleType,
};

}  // namespace

bool sameSeriesIdentity(const DICOMDocument& a, const DICOMDocument& b) {
    // Text is compared as it stands, so "1" and "1.0" differ.
    for (const std::string_view key : kIdentityKeys)
        if (a.tag(key) != b.tag(key)) return false;
    return true;
}

}  // namespace varnholt
