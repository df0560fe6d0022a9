/*
 * Gathers points into one pending annotation and files it, captioned, at the end of a frame's
 * list; undo takes back the pending one before it touches that list.
 */
#include "canvas/dicom_measurements.h"

namespace varnholt {

void DICOMMeasurements::appendPoint(QPointF point, DICOMMouseTool tool) {
    if (!pending_ || pending_->tool != tool) pending_ = DICOMAnnotation{tool, {}, {}};
    pending_->points.push_back(point);
}

void DICOMMeasurements::finishMark(const QString& frameKey, const DICOMImage& image) {
    if (pending_ && isComplete(*pending_)) {
        // Appending keeps the list oldest first, which undo relies on; operator[] creates it for
        // the frame's first measurement.
        annotations_[frameKey].push_back({pending_->tool, pending_->points, caption(*pending_, image)});
    }
    pending_.reset();
}

void DICOMMeasurements::undo(const QString& frameKey) {
    if (pending_) {
        pending_.reset();
        return;
    }
    const auto found = annotations_.find(frameKey);
    if (found != annotations_.end() && !found->second.empty()) found->second.pop_back();
}

void DICOMMeasurements::clear(const QString& frameKey) { annotations_.erase(frameKey); }

const std::vector<DICOMAnnotation>& DICOMMeasurements::annotations(const QString& frameKey) const {
    // A shared empty list lets the lookup return a reference without inserting an entry for an
    // unknown frame.
    static const std::vector<DICOMAnnotation> kNone;
    const auto found = annotations_.find(frameKey);
    return found == annotations_.end() ? kNone : found->second;
}

}  // namespace varnholt
