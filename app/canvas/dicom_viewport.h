#pragma once
// The geometry of the slice canvas: how an image fits into its panel, how far the user may
// pan it, the display transform from image pixels to screen points, which pane a canvas
// shows, the slice plane contours are drawn on and the key of the canvas's display bitmap.
//
// Coordinates: image pixels (the centre of pixel (i, j) at (i, j), the image spanning
// −0.5 … width − 0.5), screen points (origin top-left, y down) and patient positions (mm).
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QUuid>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dicom/dicom_image.h"
#include "dicom/dicom_vector.h"
#include "dicom/dicom_window.h"
#include "volume/dicom_plane.h"
#include "volume/dicom_reslice.h"

namespace varnholt {

/// The fit of an image into a panel.
struct DICOMViewport {
    QSizeF panel;       // points
    QSizeF content;     // physical size in mm as seen on screen (exchanged for a quarter turn)
    double fitted = 0;  // points per millimetre at zoom 1
    double inset = 0;   // margin in points kept free on every side at zoom 1

    /// `physical` is width·columnSpacing × height·rowSpacing; `rotation` in degrees.
    DICOMViewport(QSizeF panel, QSizeF physical, int rotation);

    /// The pan limited, per axis, to ±|(panel − 2·inset) − content·fitted·zoom| / 2.
    QPointF offset(QPointF pan, double zoom) const;
};

/// The physical size of an image in millimetres (width·columnSpacing, height·rowSpacing).
QSizeF physicalSize(const DICOMImage& image);

/// Whether going down the rows goes towards the head, so the image is shown upside down
/// to put the head up.
bool automaticVerticalFlip(const DICOMImage& image);

/// The display state a pane gives the transform.
struct DICOMPaneView {
    double zoom = 1;
    int rotation = 0;  // degrees, clockwise on screen
    bool flipHorizontal = false;
    bool flipVertical = false;
};

/// Image pixels → screen points for a panel of `panel` points: centre the image, scale by
/// spacing and zoom with the flips (the vertical one combined with the automatic flip),
/// rotate, then move to the panel centre plus the clamped pan.
QTransform displayTransform(QSizeF panel, const DICOMImage& image, const DICOMPaneView& view, QPointF pan);

/// Screen point → image pixel, or nothing when the transform cannot be inverted.
std::optional<QPointF> imagePixel(const QTransform& transform, QPointF screen);

/// Whether the point lies on a finite sample of the image (rounded, halves away from zero).
bool covered(const DICOMImage& image, QPointF pixel);

/// The index of the pane a canvas shows: the panel index when given; else the position of
/// the plane whose current reslice has the canvas reslice's exact axes; else 1 for a
/// secondary canvas and 0 otherwise.
int canvasPaneIndex(std::optional<int> panelIndex, const std::optional<DICOMReslice>& reslice,
                    const std::map<DICOMPlane, DICOMReslice>& reslices, bool secondary);

/// The shortest decimal text that reads back as the same number, ".0" added to whole
/// numbers ("40.0", "0.5", "1e+20").
std::string shortestDecimal(double value);

/// The key of a canvas's display bitmap: study generation (upper case), frame key, image
/// revision, reading, window centre, width, sigmoid, linear-exact and inversion, "|"-joined.
QString pixelKey(const QUuid& studyGeneration, const QString& frameKey, int imageRevision, bool reading,
                 const DICOMWindow& window, bool inverted);

/// The geometry of the shown slice as contours need it. Pixel (x, y) lies at
/// origin + x·dx + y·dy.
struct FindingPlane {
    QUuid study;
    QUuid pane;
    QString key;
    std::string seriesID;
    int width = 0;
    int height = 0;
    DICOMVector origin;
    DICOMVector dx;
    DICOMVector dy;

    /// Patient points of a contour of `seriesID` → their pixel positions in this plane;
    /// nothing for another series, a degenerate plane, a point off the plane or outside
    /// the image.
    std::optional<std::vector<QPointF>> pixels(const std::string& contourSeriesID,
                                               const std::vector<DICOMVector>& points) const;

    friend bool operator==(const FindingPlane&, const FindingPlane&) = default;
};

/// The plane's own checks: finite origin and a finite, non-zero |dx × dy|.
bool isUsablePlane(const DICOMVector& origin, const DICOMVector& dx, const DICOMVector& dy);

}  // namespace varnholt
