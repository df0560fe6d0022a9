#pragma once
// A VOI window with the DICOM windowing functions (LINEAR, LINEAR_EXACT, SIGMOID).
#include <algorithm>
#include <optional>

#include "dicom/dicom_tags.h"

namespace varnholt {

/// The LINEAR function of a window wider than 1, its constants worked out once: for
/// mapping a whole image, with the same arithmetic as DICOMWindow::normalized.
struct DICOMLinearRamp {
    double lower;  // centre − 0.5
    double span;   // width − 1
    /// std::clamp to 0 … 1 for every value (NaN stays NaN), in the form the compiler turns
    /// into a minimum and a maximum instead of branches.
    double operator()(double x) const { return std::min(std::max((x - lower) / span + 0.5, 0.0), 1.0); }
};

struct DICOMWindow {
    double center = 0;
    double width = 0;
    bool sigmoid = false;
    bool linearExact = false;

    /// The window a set of attributes asks for, or nothing.
    static std::optional<DICOMWindow> from(const DICOMTags& tags);
    /// A value mapped to 0 … 1 under this window.
    double normalized(float value) const;
    /// The ramp normalized() follows for every finite value, when it is a plain LINEAR
    /// window wider than 1 with a finite centre; else nothing.
    std::optional<DICOMLinearRamp> linearRamp() const;

    friend bool operator==(const DICOMWindow&, const DICOMWindow&) = default;
};

}  // namespace varnholt
