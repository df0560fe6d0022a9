/*
 * Lays out a title row over a black area that draws one bitmap at its physical aspect, with
 * direction letters at the four edges, and turns left-button presses into drag callbacks.
 * setImage() and setView() store their values and schedule a repaint; painting then works out the
 * bitmap's place from field() through viewport() to imageRect(), so a resize needs no extra
 * handling. A drag is reported but not applied here: the bitmap moves when the owner answers with
 * setView().
 */
#include "review/mri_mask_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "canvas/dicom_paint.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kHeaderMargin = 9;
constexpr double kBadgePadding = 3;
constexpr double kBadgeRadius = 4;
constexpr double kBadgeOpacity = 0.65;
constexpr double kBadgeMargin = 4;

QFont badgeFont() { return themeMonospacedFont(TextStyle::caption, QFont::Bold); }

QString letters(const DICOMVector& step) { return QString::fromStdString(step.orientation()); }

}  // namespace

/// The image area: black, the bitmap clipped to the field inside the badge margins, the
/// badges over the edges; presses that travel far enough become drags.
class MRIMaskImageArea final : public QWidget {
public:
    explicit MRIMaskImageArea(MRIMaskPane* pane) : QWidget(pane), pane_(pane) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Qt does not erase the background under this attribute, so paintEvent() has to fill the
        // whole rectangle itself, even with no image.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (pane_->image_.isNull()) return;
        painter.save();
        // A zoomed bitmap can be larger than the field. The clip must be lifted again before
        // drawBadges(), because the badges sit in the margins outside the field.
        painter.setClipRect(pane_->field());
        // Nearest neighbour: every voxel of the outline stays a sharp block at every zoom.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(pane_->imageRect(), pane_->image_);
        painter.restore();
        drawBadges(painter);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        press_ = event->position();
        dragging_ = false;
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!press_) return QWidget::mouseMoveEvent(event);
        const QPointF translation = event->position() - *press_;
        // The distance counts only until the drag begins: a move by (6, 8) is exactly 10 and
        // starts it, and later moves are reported even if the pointer comes back near the press.
        if (!dragging_ && std::hypot(translation.x(), translation.y()) < kMaskPaneDragDistance) return;
        dragging_ = true;
        if (pane_->moved_) pane_->moved_(translation);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!press_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
        const QPointF translation = event->position() - *press_;
        press_.reset();
        // A press that never became a drag ends silently; the exchange also clears the flag for
        // the next press.
        if (!std::exchange(dragging_, false)) return;
        if (pane_->ended_) pane_->ended_(translation);
    }

private:
    void drawBadges(QPainter& painter) const {
        const QStringList texts = pane_->badges();
        const QFont font = badgeFont();
        const QMarginsF grow(kBadgePadding, kBadgePadding, kBadgePadding, kBadgePadding);
        const QSizeF area = size();
        for (int edge = 0; edge < 4; ++edge) {
            // The edge numbers follow the order of badges(): left, right, top, bottom.
            const QString& text = texts[edge];
            if (text.isEmpty()) continue;
            // The box is the text plus the padding on both sides: a text 10 wide gives a box 16
            // wide.
            const QSizeF box = textSize(font, text).grownBy(grow);
            QPointF corner;  // of the badge's box
            switch (edge) {
                case 0:
                    corner = {kBadgeMargin, (area.height() - box.height()) / 2};
                    break;
                case 1:
                    corner = {area.width() - kBadgeMargin - box.width(), (area.height() - box.height()) / 2};
                    break;
                case 2:
                    corner = {(area.width() - box.width()) / 2, kBadgeMargin};
                    break;
                default:
                    corner = {(area.width() - box.width()) / 2, area.height() - kBadgeMargin - box.height()};
                    break;
            }
            // The box's corner is moved in by the padding to get the corner of the text itself.
            drawBoxedLabel(painter, font, CorvasseTheme::mint(), corner + QPointF(kBadgePadding, kBadgePadding), text,
                           grow, kBadgeRadius, kBadgeOpacity);
        }
    }

    MRIMaskPane* pane_;
    // Where the left button went down, in this widget's coordinates; empty while no press is being
    // followed, which the move and release handlers test.
    std::optional<QPointF> press_;
    bool dragging_ = false;
};

MRIMaskPane::MRIMaskPane(const QString& title, const QString& symbolName, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    setBackground(header, CorvasseTheme::panel());
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kHeaderMargin, kHeaderMargin, kHeaderMargin, kHeaderMargin);
    row->addWidget(new SymbolLabel(symbolName, title, themeFont(TextStyle::headline), CorvasseTheme::text(), header));
    row->addStretch(1);
    size_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), header);
    row->addWidget(size_);
    column->addWidget(header);

    area_ = new MRIMaskImageArea(this);
    column->addWidget(area_, 1);
}

void MRIMaskPane::setImage(QImage image, DICOMVector columnStep, DICOMVector rowStep) {
    image_ = std::move(image);
    columnStep_ = columnStep;
    rowStep_ = rowStep;
    // A null image reads as 0 × 0.
    size_->setText(QStringLiteral("%1 × %2").arg(image_.width()).arg(image_.height()));
    area_->update();
}

void MRIMaskPane::setView(double zoom, QPointF pan) {
    if (zoom == zoom_ && pan == pan_) return;
    zoom_ = zoom;
    pan_ = pan;
    area_->update();
}

void MRIMaskPane::setDragHandlers(std::function<void(QPointF)> moved, std::function<void(QPointF)> ended) {
    moved_ = std::move(moved);
    ended_ = std::move(ended);
}

QRectF MRIMaskPane::field() const {
    // An area of 500 × 400 leaves a field of 432 × 362 that starts at (34, 19).
    return QRectF(area_->rect())
        .adjusted(kMaskPaneSideMargin, kMaskPaneEndMargin, -kMaskPaneSideMargin, -kMaskPaneEndMargin);
}

DICOMViewport MRIMaskPane::viewport() const {
    // Pixels times the step length give the physical size, so uneven voxels keep their shape: 512
    // × 256 pixels with steps of 0.5 and 1 make a square of 256 × 256.
    const QSizeF physical(image_.width() * columnStep_.length(), image_.height() * rowStep_.length());
    // An area narrower than its margins gives a negative field, such as 50 - 68 = -18, which is
    // raised to zero here.
    return DICOMViewport(field().size().expandedTo({0, 0}), physical, 0);
}

QRectF MRIMaskPane::imageRect() const {
    const DICOMViewport fit = viewport();
    const QSizeF drawn = fit.content * (fit.fitted * zoom_);
    // The pan goes through the viewport's offset(), which clamps it for this zoom, so setView()
    // may be given a pan that is too large.
    const QPointF centre = field().center() + fit.offset(pan_, zoom_);
    return {centre - QPointF(drawn.width(), drawn.height()) / 2, drawn};
}

QWidget* MRIMaskPane::imageArea() const { return area_; }

QStringList MRIMaskPane::badges() const {
    // The letters for the left and the top come from the reversed steps, since columns run to the
    // right and rows run downwards.
    return {letters(columnStep_ * -1), letters(columnStep_), letters(rowStep_ * -1), letters(rowStep_)};
}

}  // namespace varnholt
