/*
 * Keeps annotation lists in a map that never stores an empty one: writing an empty list or
 * removing the last mark erases the entry.
 */
#include "workspace/dicom_measurements.h"

#include <utility>

namespace varnholt {

const std::vector<DICOMAnnotation>& DICOMMeasurements::annotations(const DICOMMeasurementKey& key) const {
    // Lets a missing key return a reference that stays valid after the call.
    static const std::vector<DICOMAnnotation> kNone;
    const auto found = lists_.find(key);
    return found == lists_.end() ? kNone : found->second;
}

void DICOMMeasurements::setAnnotations(const DICOMMeasurementKey& key, std::vector<DICOMAnnotation> annotations) {
    if (annotations.empty())
        lists_.erase(key);
    else
        lists_[key] = std::move(annotations);
}

void DICOMMeasurements::removeLast(const DICOMMeasurementKey& key) {
    const auto found = lists_.find(key);
    if (found == lists_.end()) return;
    // Safe without a check because stored lists are never empty.
    found->second.pop_back();
    if (found->second.empty()) lists_.erase(found);
}

}  // namespace varnholt
