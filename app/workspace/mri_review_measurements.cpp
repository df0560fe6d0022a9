/*
 * Formats a contour's caliper diameters and area as one caption.
 */
#include "workspace/mri_review_measurements.h"

#include <QLocale>

namespace varnholt {

QString reviewMeasurements(const MRIFinding& finding) {
    const QLocale locale;
    const auto number = [&](double value) { return locale.toString(value, 'f', 1); };
    // One arg() call fills all three markers together, so inserted text is not searched for
    // markers again.
    return QStringLiteral("Контур на срезе · максимум %1 мм · поперёк %2 мм · %3 мм²")
        .arg(number(finding.calipers.maximumMM), number(finding.calipers.perpendicularMM), number(finding.area));
}

}  // namespace varnholt
