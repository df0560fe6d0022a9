#pragma once
// The measurements of one canvas: the finished ones of every image it has shown, keyed
// by frame, and the one being placed. Kept in memory for the life of the canvas only.
#include <QString>

#include <map>
#include <optional>
#include <vector>

#include "canvas/dicom_annotation.h"

namespace varnholt {

class DICOMMeasurements {
public:
    /// Adds a point to the measurement being placed with `tool`, starting a new one when
    /// there is none or it was placed with another tool.
    void appendPoint(QPointF point, DICOMMouseTool tool);
    /// Files the measurement being placed under `frameKey`, captioned on `image`, when it
    /// is complete; drops it otherwise. Nothing is pending afterwards.
    void finishMark(const QString& frameKey, const DICOMImage& image);
    /// Drops the measurement being placed.
    void discardPending() { pending_.reset(); }
    /// Drops the measurement being placed, or else the newest one of the frame.
    void undo(const QString& frameKey);
    /// Removes every measurement of the frame.
    void clear(const QString& frameKey);

    const std::optional<DICOMAnnotation>& pending() const { return pending_; }
    std::optional<DICOMAnnotation>& pending() { return pending_; }
    /// The frame's finished measurements, oldest first.
    const std::vector<DICOMAnnotation>& annotations(const QString& frameKey) const;
    std::vector<DICOMAnnotation>& annotations(const QString& frameKey) { return annotations_[frameKey]; }

private:
    std::map<QString, std::vector<DICOMAnnotation>> annotations_;
    std::optional<DICOMAnnotation> pending_;
};

}  // namespace varnholt
