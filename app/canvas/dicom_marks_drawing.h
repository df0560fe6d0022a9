#pragma once
// The marks users put on an image, painted over it in screen points after mapping image
// points through the display transform, so marks turn and mirror with the image while
// widths and texts keep their size: the doctor's finding contours of the shown series
// (numbered per series, labelled with their size, the one selected in the findings review
// with its caliper), the open contour draft with its rubber band to the pointer, and the
// measurements with their handles and caption box.
#include <QLocale>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

#include "canvas/dicom_finding_tool.h"
#include "canvas/dicom_viewport.h"
#include "dicom/dicom_image.h"
#include "reconstruction/mri_finding.h"
#include "workspace/dicom_annotation.h"

namespace varnholt {

/// What the findings pass reads, gathered by the canvas.
struct DICOMFindingsScene {
    /// The plane on which contours are drawn; nothing is drawn without it.
    std::optional<FindingPlane> readyPlane;
    /// Stored contours are drawn only while the workspace shows overlays.
    bool showOverlays = true;
    /// The workspace's contours in its order (all series).
    std::vector<MRIFinding> findings;
    /// The contour selected in the findings review.
    std::optional<UUID> selected;
    std::optional<FindingDraft> draft;
    /// The pointer over the image, in image pixels.
    std::optional<QPointF> cursor;
};

/// "Контур № 2 · макс. 12,3 мм · 80,0 мм²": the number of the contour in its series, its
/// longest chord and its area with one decimal digit in `locale`.
QString findingLabel(int number, const MRIFinding& finding, const QLocale& locale);

/// The contours of the ready plane's series lying on it, the selected one's caliper and
/// the open draft on that plane, on `image` (a contour touching a missing sample or the
/// outside of the image is left out whole).
void drawFindings(QPainter& painter, const DICOMFindingsScene& scene, const DICOMImage& image,
                  const QTransform& transform, QSizeF size, const QLocale& locale = QLocale());

/// The length of each of the two head strokes of an arrow `length` points long.
double arrowHeadLength(double length);

/// Where the caption of a measurement is anchored: the vertex of an angle, the middle
/// between the two lines of a Cobb angle, otherwise the first point (screen points).
QPointF captionAnchor(const DICOMAnnotation& annotation, const std::vector<QPointF>& screen);

/// The measurement being placed as it is painted: with one more point at the pointer while
/// an angle, or a Cobb angle holding an odd number of points, waits for its next click (the
/// pointer on a sample of `image`, no saved measurement being edited).
std::optional<DICOMAnnotation> pendingPreview(const std::optional<DICOMAnnotation>& pending,
                                              const std::optional<QPointF>& cursor, const DICOMImage& image,
                                              bool editing);

/// One measurement on `image`: its shape, handles and caption (the stored one, or for
/// lines and angles the one computed from the points).
void drawAnnotation(QPainter& painter, const DICOMAnnotation& annotation, const DICOMImage& image,
                    const QTransform& transform, QSizeF size);

}  // namespace varnholt
