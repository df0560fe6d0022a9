#pragma once
// Where the plane of another image cuts the shown image: the reference line of compare
// mode, clipped to the part where both images exist.
#include <QPointF>
#include <QTransform>

#include <optional>
#include <utility>

#include "dicom/dicom_image.h"

namespace varnholt {

struct DICOMReference {
    /// The two screen end points of the line where `other`'s plane cuts `shown`, through
    /// `transform` (shown image pixels → screen); nothing for images without a calibrated
    /// plane geometry, parallel planes or a line that misses either image.
    static std::optional<std::pair<QPointF, QPointF>> segment(const DICOMImage& shown, const DICOMImage& other,
                                                              const QTransform& transform);
};

}  // namespace varnholt
