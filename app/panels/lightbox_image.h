#pragma once
// The drawing of one lightbox tile in a cell: fitted by its physical aspect ratio, turned
// and mirrored like the active pane, the head up when the image has it at the bottom, and
// optionally the four edges labelled with the patient directions that point there.
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "dicom/dicom_vector.h"
#include "workspace/lightbox_tile.h"

class QPainter;

namespace varnholt {

/// How a tile stands in its area.
struct LightboxPlacement {
    int rotation = 0;      // clockwise degrees, 0 … 359
    QSizeF size;           // the image before the turn, stretched to exactly this
    bool mirrorX = false;  // mirrored left to right about its centre
    bool mirrorY = false;  // mirrored top to bottom about its centre
};

/// `rotate` brought into 0 … 359.
int lightboxRotation(int rotate);

/// The placement of a tile of aspect `ratio` in an area of `area`: fitted so that after
/// the turn it fills the area's width or height; flipped vertically when the superior side
/// is at the bottom, unless the pane's own vertical mirroring undoes that.
LightboxPlacement lightboxPlacement(double ratio, bool superiorAtBottom, int rotate, bool mirrorX, bool mirrorY,
                                    QSizeF area);

/// The patient directions that point right and down on screen.
struct LightboxAxes {
    DICOMVector right;
    DICOMVector down;
};
LightboxAxes lightboxAxes(const DICOMVector& column, const DICOMVector& row, bool superiorAtBottom, int rotate,
                          bool mirrorX, bool mirrorY);

/// The letters at the middle of each edge (empty where no direction is strong enough).
struct LightboxEdgeLabels {
    QString left, right, top, bottom;
    friend bool operator==(const LightboxEdgeLabels&, const LightboxEdgeLabels&) = default;
};
LightboxEdgeLabels lightboxEdgeLabels(const LightboxAxes& axes);

/// Draws `tile` into `area`; with `labels`, and when the tile has both directions, the
/// edge letters over the whole area.
void paintLightboxImage(QPainter& painter, const QRectF& area, const LightboxTile& tile, int rotate, bool mirrorX,
                        bool mirrorY, bool labels);

}  // namespace varnholt
