#pragma once
// A VOI window with the DICOM windowing functions (LINEAR, LINEAR_EXACT, SIGMOID).
#include <optional>

#include "dicom/dicom_tags.h"

namespace varnholt {

struct DICOMWindow {
    double center = 0;
    double width = 0;
    bool sigmoid = false;
    bool linearExact = false;

    /// The window a set of attributes asks for, or nothing.
    static std::optional<DICOMWindow> from(const DICOMTags& tags);
    /// A value mapped to 0 … 1 under this window.
    double normalized(float value) const;

    friend bool operator==(const DICOMWindow&, const DICOMWindow&) = default;
};

}  // namespace varnholt
