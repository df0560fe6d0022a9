/*
 * Computes and paints a miniature of a zoomed image with a frame around the part on view. Sizes
 * come from overviewLayout alone: paintOverview draws by it and present sizes the button by it, so
 * the two agree. An empty layout means there is nothing to show, and painting stops early.
 */
#include "canvas/dicom_overview.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "canvas/dicom_paint.h"

namespace varnholt {

namespace {

constexpr double kMaximumWidth = 106;  // points
constexpr double kMaximumHeight = 86;  // points

}  // namespace

DICOMOverviewLayout overviewLayout(const DICOMOverview& overview) {
    const DICOMViewport& viewport = overview.viewport;
    const double pw = viewport.panel.width(), ph = viewport.panel.height();
    const double cw = viewport.content.width(), ch = viewport.content.height();
    // The tightest of four limits wins. For a panel of 800 × 600 and content of 512 × 512 they are
    // about 0.293, 0.391, 0.168 and 0.207, so the miniature becomes 86 × 86.
    const double s = std::min({ph / 4 / ch, pw / 4 / cw, kMaximumHeight / ch, kMaximumWidth / cw});
    // The negated test refuses NaN along with zero and negative scales.
    if (!(s > 0) || !std::isfinite(s)) return {};
    const double mw = cw * s, mh = ch * s;
    // The floor keeps the division finite at zero zoom. With s = 0.168, fitted 1 and zoom 2, b is
    // 0.084, so 800 screen points span 67.2 miniature points.
    const double b = s / std::max(viewport.fitted * overview.zoom, 0.000001);  // miniature points per screen point
    const QPointF p = viewport.offset(overview.pan, overview.zoom);
    const double i = viewport.inset;
    const QSizeF visible(std::min(b * (pw - 2 * i), mw), std::min(b * (ph - 2 * i), mh));
    // The rectangle moves against the image's offset; on an axis where the panel spans the whole
    // miniature it stays centred.
    const QPointF shift(pw * b < mw ? -p.x() * b : 0, ph * b < mh ? -p.y() * b : 0);
    const QPointF centre = QPointF(mw / 2, mh / 2) + shift;
    return {{mw, mh}, QRectF(centre - QPointF(visible.width() / 2, visible.height() / 2), visible)};
}

void paintOverview(QPainter& painter, const DICOMOverview& overview) {
    const DICOMOverviewLayout layout = overviewLayout(overview);
    if (layout.size.isEmpty()) return;
    const double mw = layout.size.width(), mh = layout.size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setClipRect(QRectF(0, 0, mw, mh));
    painter.fillRect(QRectF(0, 0, mw, mh), Qt::black);

    // Mirrored about its centre first, then turned, as on the canvas.
    const bool quarter = overview.rotation % 180 != 0;
    // A quarter turn swaps the sides, so an 86 × 64 miniature is drawn as 64 × 86 and the rotation
    // makes it fit.
    const QSizeF stretched = quarter ? QSizeF(mh, mw) : QSizeF(mw, mh);
    painter.save();
    painter.translate(mw / 2, mh / 2);
    painter.rotate(overview.rotation);
    painter.scale(overview.mirrorX ? -1 : 1, overview.mirrorY ? -1 : 1);
    painter.drawImage(QRectF(QPointF(-stretched.width() / 2, -stretched.height() / 2), stretched), overview.bitmap);
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(canvas_colour::kYellow, 1));
    painter.drawRect(layout.visible);
    // The outline is centred on the edge, so the clip would cut off its outer half.
    painter.setClipping(false);
    painter.setPen(QPen(withOpacity(Qt::white, 0.7), 1));
    painter.drawRect(QRectF(0, 0, mw, mh));
    painter.restore();
}

DICOMOverviewButton::DICOMOverviewButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Вписать снимок целиком"));
    setAccessibleName(QStringLiteral("Вписать снимок целиком"));
}

void DICOMOverviewButton::present(DICOMOverview overview) {
    overview_ = std::move(overview);
    const QSizeF size = overviewLayout(overview_).size;
    setFixedSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    // A new overview of the same size causes no resize, so the repaint is requested explicitly.
    update();
}

void DICOMOverviewButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintOverview(painter, overview_);
}

}  // namespace varnholt
