#pragma once
// The measurement being placed on one canvas, at most one: the gestures add its points,
// and it is either finished into the pane's measurements (workspace/dicom_measurements.h)
// or dropped. It is view state of the canvas and lives no longer than the canvas.
#include <QPointF>

#include <optional>

#include "dicom/dicom_image.h"
#include "workspace/dicom_annotation.h"
#include "workspace/dicom_mouse_tool.h"

namespace varnholt {

class DICOMMeasurementDraft {
public:
    /// Adds a point to the measurement being placed with `tool`, starting a new one when
    /// there is none or it was placed with another tool.
    void appendPoint(QPointF point, DICOMMouseTool tool);
    /// The measurement being placed, captioned on `image`, when it is complete; nothing
    /// otherwise (an incomplete one is dropped). Nothing is pending afterwards.
    std::optional<DICOMAnnotation> finish(const DICOMImage& image);
    /// Drops the measurement being placed.
    void discard() { pending_.reset(); }

    const std::optional<DICOMAnnotation>& pending() const { return pending_; }
    std::optional<DICOMAnnotation>& pending() { return pending_; }

private:
    std::optional<DICOMAnnotation> pending_;
};

}  // namespace varnholt
