#pragma once
// The size of one of the doctor's contours as the findings review captions it.
#include <QString>

#include "reconstruction/mri_finding.h"

namespace varnholt {

/// "Контур на срезе · максимум 12,3 мм · поперёк 8,0 мм · 77,0 мм²": the caliper diameters
/// and the area, each with one fraction digit in the user's locale (the default QLocale,
/// the system's unless set otherwise; a Russian one writes a decimal comma).
QString reviewMeasurements(const MRIFinding& finding);

}  // namespace varnholt
