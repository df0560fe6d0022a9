#include "field/field_preview_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <algorithm>

#include "field/field_stage.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr qreal kCornerRadius = 9;
constexpr int kBusyWidth = 60;
constexpr int kBusyBarHeight = 6;
constexpr int kShadowReach = 1;

}  // namespace

FieldPreviewImage::FieldPreviewImage(int hintWidth, QWidget* parent)
    : QWidget(parent), hintWidth_(hintWidth), busy_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("fieldPreview"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Placed by hand: a layout of its own would answer the column's height-for-width
    // question in place of the image.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(kBusyWidth, kBusyBarHeight);
}

void FieldPreviewImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QRect busy(QPoint(), busy_->size());
    busy.moveCenter(rect().center());
    busy_->move(busy.topLeft());
}

void FieldPreviewImage::showPreview(const std::optional<FieldStagePreview>& preview) {
    const QSize shape = image_.size();
    image_ = preview ? preview->image : QImage();
    point_ = preview ? preview->point : QPointF();
    busy_->setVisible(image_.isNull());
    // The height follows the image's size alone; a new image of the same size keeps it.
    if (image_.size() != shape) updateGeometry();
    update();
}

int FieldPreviewImage::heightForWidth(int width) const {
    if (image_.isNull() || image_.width() <= 0) return kBusyHeight;
    const int fitted = int(std::lround(double(width) * image_.height() / image_.width()));
    return std::min(kMaximumHeight, fitted);
}

QSize FieldPreviewImage::sizeHint() const { return {hintWidth_, heightForWidth(hintWidth_)}; }

QRectF FieldPreviewImage::imageRect() const {
    if (image_.isNull()) return {};
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF area(QPointF(), fitted);
    area.moveCenter(QRectF(rect()).center());
    return area;
}

std::optional<QPointF> FieldPreviewImage::markCentre() const {
    if (image_.isNull()) return std::nullopt;
    const QRectF area = imageRect();
    return area.topLeft() + QPointF(point_.x() * area.width(), point_.y() * area.height());
}

void FieldPreviewImage::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(ground, Qt::black);
    painter.save();
    painter.setClipPath(ground);
    painter.drawImage(imageRect(), image_);
    painter.restore();

    const int side = textStylePixelSize(TextStyle::body);
    const QSize size(side, side);
    const QPointF corner = *markCentre() - QPointF(side / 2.0, side / 2.0);
    const QPixmap shadow = symbolPixmap(QStringLiteral("plus.viewfinder"), size, Qt::black, devicePixelRatioF());
    for (const QPointF offset :
         {QPointF(-kShadowReach, 0), QPointF(kShadowReach, 0), QPointF(0, -kShadowReach), QPointF(0, kShadowReach)})
        painter.drawPixmap(corner + offset, shadow);
    painter.drawPixmap(corner, symbolPixmap(QStringLiteral("plus.viewfinder"), size, Qt::white, devicePixelRatioF()));
}

}  // namespace varnholt
