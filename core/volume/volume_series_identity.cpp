#include "volume/volume_series_identity.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 10> kIdentityKeys = {
    "00100020",  // Patient ID
    "0020000d",  // Study Instance UID
    "0020000e",  // Series Instance UID
    "00200052",  // Frame of Reference UID
    "00080060",  // Modality
    "00080008",  // Image Type
    "00180086",  // Echo Numbers
    "00200100",  // Temporal Position Identifier
    "00280004",  // Photometric Interpretation
    "00281054",  // Rescale Type
};

}  // namespace

bool sameSeriesIdentity(const DICOMDocument& a, const DICOMDocument& b) {
    for (const std::string_view key : kIdentityKeys)
        if (a.tag(key) != b.tag(key)) return false;
    return true;
}
