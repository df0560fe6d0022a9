#pragma once
// The arithmetic of the canvas's view gestures and of wheel scrolling, kept apart from the
// widget so each rule can be checked on its own.
#include <QPointF>
#include <QSizeF>

#include <optional>
#include <variant>

#include "dicom/dicom_window.h"

namespace varnholt {

/// Window and level: dragging right widens the window, dragging down lowers its centre,
/// max(width, 1)/250 per point; the width never drops below 1.
DICOMWindow draggedWindow(const DICOMWindow& start, QPointF delta);

/// Slices stepped by a browse drag `dy` points down from the press: one per 5 points,
/// truncated toward zero.
int browseSteps(double dy);

/// A 3D rotation drag: one panel width is a full turn of yaw (kept in (−π, π]); dragging
/// up raises the pitch, held to −1.4 … 1.4.
struct DICOMVolumeAngles {
    double yaw = 0;
    double pitch = 0;

    friend bool operator==(const DICOMVolumeAngles&, const DICOMVolumeAngles&) = default;
};
DICOMVolumeAngles draggedAngles(DICOMVolumeAngles start, QPointF delta, QSizeF size);

/// The zoom and the unclamped pan after multiplying the zoom by `factor` about the screen
/// point `around`, so the image point under it stays; nothing for a factor that is not
/// positive and finite. The zoom is held to 0.1 … 20.
struct DICOMZoomChange {
    double zoom = 1;
    QPointF pan;
};
std::optional<DICOMZoomChange> zoomedAbout(double factor, double zoom, QPointF pan, QPointF around, QSizeF size);

/// One scroll event as the canvas reads it.
struct DICOMScrollInput {
    double dx = 0;
    double dy = 0;
    bool precise = false;    // trackpad points rather than wheel notches
    bool began = false;      // the gesture's first event
    bool momentum = false;   // inertia after the fingers lifted
    bool magnifier = false;  // Control held
    double seconds = 0;      // event time
};

struct DICOMScrollSlices {
    int steps;
};
struct DICOMScrollSeries {
    int steps;
};
struct DICOMScrollMagnify {
    double factor;
};
using DICOMScrollAction = std::variant<std::monostate, DICOMScrollSlices, DICOMScrollSeries, DICOMScrollMagnify>;

/// Turns scroll events into slice steps, series steps or magnification. Positive deltas
/// (content down or right) step backwards. Precise scrolling steps one slice per 12
/// points and one series per 60, keeping the remainder within a gesture; each wheel notch
/// is one step; a mainly horizontal gesture steps through series.
class DICOMScrollSteps {
public:
    DICOMScrollAction take(const DICOMScrollInput& input);

private:
    double remainder_ = 0;
    bool series_ = false;
    double lastScroll_ = 0;
};

}  // namespace varnholt
