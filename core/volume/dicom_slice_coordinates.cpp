/*
 * Builds the key that tells whether two frames share a patient space. The frame of reference must
 * be a well-formed UID or there is no key, whereas missing patient attributes are tolerated as
 * empty strings.
 */
#include "volume/dicom_slice_coordinates.h"

#include <algorithm>
#include <string_view>

#include "dicom/dicom_tag_keys.h"
#include "dicom/dicom_text_decoding.h"

namespace varnholt {

namespace {

constexpr size_t kMaximumUIDLength = 64;

// The order here fixes the order of the patient array, and both hold five entries.
constexpr std::array<std::string_view, 5> kPatientKeys = {
    tag_key::kPatientID,        tag_key::kIssuerOfPatientID, tag_key::kPatientName,
    tag_key::kPatientBirthDate, tag_key::kPatientSex,
};

/// White space and line breaks (Unicode ones included) and NULs off both ends.
std::string_view trimmed(std::string_view text) {
    // Repeats until a pass removes nothing, because NULs and white space can alternate at an end.
    for (;;) {
        const size_t before = text.size();
        text = trimWhitespace(text);
        while (!text.empty() && text.front() == '\0') text.remove_prefix(1);
        while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
        if (text.size() == before) return text;
    }
}

/// Non-empty groups of the digits 0–9 joined by single dots.
bool isDigitGroups(std::string_view uid) {
    for (;;) {
        // "1..2" fails on its empty middle group, and "1.2." on the empty text left after the last
        // dot.
        const size_t dot = uid.find('.');
        const std::string_view part = uid.substr(0, dot);
        if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        if (dot == std::string_view::npos) return true;
        uid.remove_prefix(dot + 1);
    }
}

}  // namespace

std::optional<DICOMSliceCoordinates> DICOMSliceCoordinates::of(const DICOMFrame& frame) {
    if (!frame.document) return std::nullopt;
    const auto text = frame.document->tag(tag_key::kFrameOfReferenceUID);
    if (!text) return std::nullopt;
    // A view into text, so the result must copy it before text goes away.
    const std::string_view uid = trimmed(*text);
    if (uid.empty() || uid.size() > kMaximumUIDLength || !isDigitGroups(uid)) return std::nullopt;
    DICOMSliceCoordinates coordinates;
    coordinates.uid = std::string(uid);
    for (size_t i = 0; i < kPatientKeys.size(); ++i)
        coordinates.patient[i] = std::string(trimmed(frame.document->tag(kPatientKeys[i]).value_or("")));
    return coordinates;
}

}  // namespace varnholt
