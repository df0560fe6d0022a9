#include "theme/corvasse_mark.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include "platform/resource_bundle.h"
#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

std::optional<QImage> readBitmap() {
    const std::optional<ResourceBundle> resources = applicationResources();
    if (!resources) return std::nullopt;
    const std::optional<QString> path = resources->path(u"CorvasseMark", u"png");
    if (!path) return std::nullopt;
    QImageReader reader(*path);
    reader.jumpToImage(0);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace

LetteredMarkGeometry letteredMarkGeometry(qreal size) { return {QStringLiteral("O"), size * 0.62, size * 0.23}; }

const std::optional<QImage>& CorvasseMark::bitmap() {
    static const std::optional<QImage> image = readBitmap();
    return image;
}

CorvasseMark::CorvasseMark(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size, size);
    setAccessibleName(QString::fromUtf8(kCorvasseBrandDisplayName));
}

void CorvasseMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF square(0, 0, size_, size_);
    if (const auto& image = bitmap()) {
        QSizeF fitted = QSizeF(image->size()).scaled(square.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(0, 0), fitted);
        target.moveCenter(square.center());
        painter.drawImage(target, *image);
        return;
    }
    const LetteredMarkGeometry geometry = letteredMarkGeometry(size_);
    QPainterPath ground;
    ground.addRoundedRect(square, geometry.cornerRadius, geometry.cornerRadius);
    painter.fillPath(ground, CorvasseTheme::panel());
    QFont font = themeFontOfSize(1, QFont::Black);
    font.setPixelSize(qMax(1, qRound(geometry.letterPixelSize)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, geometry.letter);
}

}  // namespace varnholt
