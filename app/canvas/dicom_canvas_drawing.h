#pragma once
// The canvas's drawing pass: the display bitmap on black under the display transform (or
// the previous bitmap under its old transform with "Загрузка…" while the next one is
// made) and the overlays over it: the MPR cursor cross, the reference line of the active
// pane, the direction letters, the millimetre rulers, the sample readout and the marker
// of a review focus; then the measurements and the finding contours (dicom_marks_drawing).
// The pass only reads the scene it is given.
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>
#include <utility>
#include <vector>

#include "canvas/dicom_marks_drawing.h"
#include "dicom/dicom_image.h"
#include "dicom/dicom_vector.h"
#include "volume/dicom_reslice.h"
#include "workspace/dicom_annotation.h"

namespace varnholt {

/// Everything one drawing pass reads, gathered by the canvas.
struct DICOMCanvasScene {
    QSizeF size;
    std::optional<QImage> bitmap;
    /// The pane is loading or the bitmap was made for another frame.
    bool outOfDate = false;
    std::optional<QTransform> previousTransform;
    QTransform transform;
    std::optional<DICOMImage> image;
    bool showOverlays = true;
    std::optional<DICOMReslice> reslice;
    /// The workspace's cursor of this canvas's MPR plane, while reference lines are shown.
    std::optional<DICOMVector> planeCursor;
    /// The active pane's plane cutting this image, in screen points.
    std::optional<std::pair<QPointF, QPointF>> referenceLine;
    /// The last pointer position over the image, in image pixels.
    std::optional<QPointF> cursor;
    /// The sample under the pointer is read out (not in the 3D view).
    bool readout = true;
    /// A review focus target on this MPR plane, while the plane is ready.
    struct Focus {
        DICOMVector target;
        QString region;
    };
    std::optional<Focus> focus;
    /// The finished measurements of the shown image, except the one a drag is editing.
    std::vector<DICOMAnnotation> annotations;
    /// The measurement being placed, with its preview point at the pointer when it takes one.
    std::optional<DICOMAnnotation> pending;
    /// The doctor's contours and the open contour draft.
    DICOMFindingsScene findings;
};

/// The whole pass for the scene's panel size.
void paintCanvas(QPainter& painter, const DICOMCanvasScene& scene);

/// The overlays of a current image under the scene's transform.
void drawOverlays(QPainter& painter, const DICOMCanvasScene& scene);

/// The patient-direction letters at the four edges for the in-plane axes `u` (image x)
/// and `v` (image y) with the image's spacings; they follow rotation and flips.
void drawOrientation(QPainter& painter, QSizeF size, const QTransform& transform, DICOMVector u, DICOMVector v,
                     double columnSpacing, double rowSpacing);

/// A ruler of the largest 1, 2 or 5 times a power of ten millimetres that fits in 38 % of
/// the side: its millimetres, its length in points and where it starts along the side.
struct DICOMRulerSpan {
    double millimetres = 0;
    double length = 0;
    double start = 0;
};
std::optional<DICOMRulerSpan> rulerSpan(double pointsPerMillimetre, double side);

/// One ruler along the bottom (horizontal) or the left edge (vertical).
void drawRuler(QPainter& painter, QSizeF size, double pointsPerMillimetre, bool vertical);

/// "x 12  y 40   301.0 " or the colour or off-volume variant for the pixel under `cursor`,
/// or nothing when the cursor is off the image.
std::optional<QString> readoutText(const DICOMImage& image, QPointF cursor);

}  // namespace varnholt
