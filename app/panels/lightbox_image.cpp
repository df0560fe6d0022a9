/*
 * Fits, turns and mirrors a tile's image in its cell and letters the edges with patient
 * directions. paintLightboxImage takes the image's transform from lightboxPlacement and the
 * letters from lightboxAxes and lightboxEdgeLabels. Both paths must mirror first and turn
 * clockwise second, or the letters would no longer match the picture.
 */
#include "panels/lightbox_image.h"

#include <QPainter>

#include <algorithm>

#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

const QColor labelColour = QColor::fromRgbF(1.0f, 0.89f, 0.29f);
constexpr double kLabelPadding = 5;

QString letters(const DICOMVector& direction) { return QString::fromStdString(direction.orientation()); }

DICOMVector negated(const DICOMVector& v) { return v * -1.0; }

// The black copy goes first, one unit right and down, so that the coloured text lies on top and
// stays readable over bright pixels.
void shadowedText(QPainter& painter, const QRectF& rect, int flags, const QString& text) {
    painter.setPen(Qt::black);
    painter.drawText(rect.translated(1, 1), flags, text);
    painter.setPen(labelColour);
    painter.drawText(rect, flags, text);
}

}  // namespace

int lightboxRotation(int rotate) {
    // The remainder keeps the sign of the dividend: -90 gives -90 and becomes 270, while 450 gives
    // 90.
    const int r = rotate % 360;
    return r < 0 ? r + 360 : r;
}

LightboxPlacement lightboxPlacement(double ratio, bool superiorAtBottom, int rotate, bool mirrorX, bool mirrorY,
                                    QSizeF area) {
    LightboxPlacement placement;
    placement.rotation = lightboxRotation(rotate);
    const int q = placement.rotation < 180 ? placement.rotation : placement.rotation - 180;
    // w is the width before the turn. With ratio 2 in a 300 by 100 area, an upright tile gets
    // min(200, 300), so 200 by 100; at 90 degrees its width runs along the area's height, giving
    // min(600, 100), so 100 by 50.
    const double w =
        q == 0 ? std::min(ratio * area.height(), area.width()) : std::min(ratio * area.width(), area.height());
    placement.size = {w, w / ratio};
    placement.mirrorX = mirrorX;
    // Two flips cancel out: with the superior side at the bottom and mirrorY set, the image is not
    // flipped.
    placement.mirrorY = superiorAtBottom != mirrorY;
    return placement;
}

LightboxAxes lightboxAxes(const DICOMVector& column, const DICOMVector& row, bool superiorAtBottom, int rotate,
                          bool mirrorX, bool mirrorY) {
    const DICOMVector c = column * (mirrorX ? -1.0 : 1.0);
    const DICOMVector d = row * (superiorAtBottom != mirrorY ? -1.0 : 1.0);
    // A clockwise quarter turn carries what pointed right to down and what pointed up to right,
    // hence the negated d on the right at 90.
    switch (lightboxRotation(rotate)) {
        case 90:
            return {negated(d), c};
        case 180:
            return {negated(c), negated(d)};
        case 270:
            return {d, negated(c)};
        default:
            return {c, d};
    }
}

LightboxEdgeLabels lightboxEdgeLabels(const LightboxAxes& axes) {
    return {letters(negated(axes.right)), letters(axes.right), letters(negated(axes.down)), letters(axes.down)};
}

void paintLightboxImage(QPainter& painter, const QRectF& area, const LightboxTile& tile, int rotate, bool mirrorX,
                        bool mirrorY, bool labels) {
    const LightboxPlacement placement =
        lightboxPlacement(tile.ratio, tile.superiorAtBottom, rotate, mirrorX, mirrorY, area.size());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Painter transforms reach the image in reverse order of these calls: mirror, turn, then move
    // to the centre. Scaling before rotating would make a singly mirrored image turn the other
    // way.
    painter.translate(area.center());
    painter.rotate(placement.rotation);
    painter.scale(placement.mirrorX ? -1 : 1, placement.mirrorY ? -1 : 1);
    const QSizeF size = placement.size;
    painter.drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), tile.image);
    painter.restore();

    if (!labels || !tile.column || !tile.row) return;
    const LightboxEdgeLabels edges =
        lightboxEdgeLabels(lightboxAxes(*tile.column, *tile.row, tile.superiorAtBottom, rotate, mirrorX, mirrorY));
    painter.save();
    painter.setFont(themeFontOfSize(11, QFont::Medium));
    const QRectF inner = area.adjusted(kLabelPadding, kLabelPadding, -kLabelPadding, -kLabelPadding);
    shadowedText(painter, inner, Qt::AlignLeft | Qt::AlignVCenter, edges.left);
    shadowedText(painter, inner, Qt::AlignRight | Qt::AlignVCenter, edges.right);
    shadowedText(painter, inner, Qt::AlignTop | Qt::AlignHCenter, edges.top);
    shadowedText(painter, inner, Qt::AlignBottom | Qt::AlignHCenter, edges.bottom);
    painter.restore();
}

}  // namespace varnholt
