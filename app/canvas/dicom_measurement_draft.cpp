/*
 * Gathers points into one pending annotation, which finish turns into a captioned copy or drops.
 */
#include "canvas/dicom_measurement_draft.h"

namespace varnholt {

void DICOMMeasurementDraft::appendPoint(QPointF point, DICOMMouseTool tool) {
    // A change of tool discards the points placed so far, since one annotation holds one tool's
    // points.
    if (!pending_ || pending_->tool != tool) pending_ = DICOMAnnotation{tool, {}, {}};
    pending_->points.push_back(point);
}

std::optional<DICOMAnnotation> DICOMMeasurementDraft::finish(const DICOMImage& image) {
    std::optional<DICOMAnnotation> finished;
    if (pending_ && isComplete(*pending_))
        finished = DICOMAnnotation{pending_->tool, pending_->points, caption(*pending_, image)};
    pending_.reset();
    return finished;
}

}  // namespace varnholt
