#pragma once
// The patient frame of reference of one frame: its FrameOfReferenceUID and the patient
// identity attributes. Two frames whose coordinates are equal measure positions in the
// same patient space.
#include <array>
#include <optional>
#include <string>

#include "dicom/dicom_frame.h"

namespace varnholt {

struct DICOMSliceCoordinates {
    std::string uid;                     // FrameOfReferenceUID, trimmed
    std::array<std::string, 5> patient;  // PatientID, IssuerOfPatientID, PatientName,
                                         // PatientBirthDate, PatientSex; "" when absent

    /// Nothing when the frame's document has no FrameOfReferenceUID, or it is not
    /// 1…64 bytes of digit groups joined by single dots (after trimming white space,
    /// line breaks and NULs).
    static std::optional<DICOMSliceCoordinates> of(const DICOMFrame& frame);

    friend bool operator==(const DICOMSliceCoordinates&, const DICOMSliceCoordinates&) = default;
};

}  // namespace varnholt
