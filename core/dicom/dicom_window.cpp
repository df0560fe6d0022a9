/*
 * Reads a display window from attributes and maps pixel values through it to 0 … 1. The function
 * name picks one of three curves, kept as two flags with plain LINEAR when both are false. The
 * single-value path and the ramp must use the same constants, or whole images would differ from
 * single values.
 */
#include "dicom/dicom_window.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "dicom/dicom_document.h"
#include "dicom/dicom_tag_keys.h"

namespace varnholt {

std::optional<DICOMWindow> DICOMWindow::from(const DICOMTags& tags) {
    const std::string_view function = findTag(tags, tag_key::kVOILUTFunction).value_or("LINEAR");
    const bool sigmoid = function == "SIGMOID";
    const bool linearExact = function == "LINEAR_EXACT";
    if (!sigmoid && !linearExact && function != "LINEAR") return std::nullopt;

    const std::vector<double> centers = DICOMDocument::numbers(findTag(tags, tag_key::kWindowCenter));
    const std::vector<double> widths = DICOMDocument::numbers(findTag(tags, tag_key::kWindowWidth));
    if (centers.empty() || widths.empty()) return std::nullopt;
    const double width = widths.front();
    // Written as a negation so that a NaN width is refused too.
    if (!(width > 0)) return std::nullopt;
    if (!sigmoid && !linearExact && width < 1) return std::nullopt;

    DICOMWindow window{centers.front(), width, sigmoid};
    window.linearExact = linearExact;
    return window;
}

double DICOMWindow::normalized(float value) const {
    const double x = value;
    const double c = center;
    const double w = width;
    if (!std::isfinite(x) || !std::isfinite(c) || !std::isfinite(w) || !(w > 0)) return 0;
    if (sigmoid) return 1 / (1 + std::exp(-4 * (x - c) / w));
    if (linearExact) return std::clamp((x - c) / w + 0.5, 0.0, 1.0);
    // At width 1 the ramp's span would be 0, so the window becomes a step just above c - 0.5.
    if (w <= 1) return x > c - 0.5 ? 1 : 0;
    // Centre 40 and width 400 give lower 39.5 and span 399: -160 maps to 0, 39.5 to 0.5 and 239 to
    // 1.
    return DICOMLinearRamp{c - 0.5, w - 1}(x);
}

std::optional<DICOMLinearRamp> DICOMWindow::linearRamp() const {
    if (sigmoid || linearExact || !std::isfinite(center) || !std::isfinite(width) || !(width > 1)) return std::nullopt;
    return DICOMLinearRamp{center - 0.5, width - 1};
}

}  // namespace varnholt
