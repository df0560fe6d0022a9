#include "theme/symbol_icon.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

#include "theme/corvasse_theme.h"

namespace varnholt {

namespace {

const QString kFallbackName = QStringLiteral("fallback-symbol");

QString resourcePath(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

/// The drawing's source text, or the fallback's for a name the set does not have. The
/// names come from our own tables, but a name is still never allowed to leave the folder.
QByteArray svgSource(const QString& symbolName) {
    const bool plainName = !symbolName.isEmpty() && !symbolName.contains(u'/');
    QFile file(plainName && QFile::exists(resourcePath(symbolName)) ? resourcePath(symbolName)
                                                                    : resourcePath(kFallbackName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

/// Draws a drawing that strokes and fills in "currentColor" in `colour`.
void paintSvg(QPainter& painter, const QRectF& rect, QByteArray source, const QColor& colour) {
    source.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) return;
    painter.save();
    painter.setOpacity(painter.opacity() * colour.alphaF());
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, rect);
    painter.restore();
}

QPixmap renderPixmap(const QByteArray& source, QSize logicalSize, const QColor& colour, qreal ratio) {
    QPixmap pixmap(logicalSize * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintSvg(painter, QRectF(QPointF(0, 0), QSizeF(logicalSize)), source, colour);
    return pixmap;
}

/// An icon that draws its SVG in the theme colour of each mode.
class SymbolIconEngine final : public QIconEngine {
public:
    explicit SymbolIconEngine(QByteArray source) : source_(std::move(source)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        paintSvg(*painter, rect, source_, colourOf(mode));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return renderPixmap(source_, size, colourOf(mode), 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        return renderPixmap(source_, size, colourOf(mode), scale);
    }
    QIconEngine* clone() const override { return new SymbolIconEngine(source_); }
    QString key() const override { return QStringLiteral("varnholt-symbol"); }

private:
    static QColor colourOf(QIcon::Mode mode) {
        switch (mode) {
            case QIcon::Disabled:
                return CorvasseTheme::muted();
            case QIcon::Selected:
                return CorvasseTheme::base();
            case QIcon::Normal:
            case QIcon::Active:
                break;
        }
        return CorvasseTheme::text();
    }

    QByteArray source_;
};

}  // namespace

bool hasSymbol(const QString& symbolName) {
    return !symbolName.isEmpty() && !symbolName.contains(u'/') && symbolName != kFallbackName &&
           QFile::exists(resourcePath(symbolName));
}

QIcon symbolIcon(const QString& symbolName) { return QIcon(new SymbolIconEngine(svgSource(symbolName))); }

QPixmap symbolPixmap(const QString& symbolName, QSize logicalSize, const QColor& colour, qreal devicePixelRatio) {
    return renderPixmap(svgSource(symbolName), logicalSize, colour, devicePixelRatio);
}

}  // namespace varnholt
