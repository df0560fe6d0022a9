#pragma once
// The finished measurements of one pane, filed by the series and the image they were made
// on, oldest first. A value held by the pane: a canvas reads the list of the image it
// shows and writes a changed copy back, so the marks of an image reappear whenever a
// canvas of that pane shows the image again, whichever view mode or grid made the canvas.
// The pane keeps them until it is dropped; closing the study drops every pane.
#include <QString>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "workspace/dicom_annotation.h"

namespace varnholt {

/// Where a finished measurement is filed: the series the pane showed and the canvas's
/// frame key (a 2D frame or an MPR plane) at the time it was finished.
struct DICOMMeasurementKey {
    std::string seriesID;
    QString frameKey;

    friend bool operator==(const DICOMMeasurementKey&, const DICOMMeasurementKey&) = default;
    friend bool operator<(const DICOMMeasurementKey& a, const DICOMMeasurementKey& b) {
        return std::tie(a.seriesID, a.frameKey) < std::tie(b.seriesID, b.frameKey);
    }
};

class DICOMMeasurements {
public:
    /// The image's finished measurements, oldest first; empty when it has none.
    const std::vector<DICOMAnnotation>& annotations(const DICOMMeasurementKey& key) const;
    /// Replaces the image's list; an empty list removes the image.
    void setAnnotations(const DICOMMeasurementKey& key, std::vector<DICOMAnnotation> annotations);
    /// Removes the image's newest measurement (nothing when it has none).
    void removeLast(const DICOMMeasurementKey& key);
    /// Removes every measurement of the image; the other images keep theirs.
    void clear(const DICOMMeasurementKey& key) { lists_.erase(key); }

    friend bool operator==(const DICOMMeasurements&, const DICOMMeasurements&) = default;

private:
    std::map<DICOMMeasurementKey, std::vector<DICOMAnnotation>> lists_;
};

}  // namespace varnholt
