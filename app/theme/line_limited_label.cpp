#include "theme/line_limited_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace varnholt {

LineLimitedLabel::LineLimitedLabel(int maximumLines, const QFont& font, const QColor& colour, QWidget* parent)
    : QWidget(parent), maximumLines_(std::max(1, maximumLines)), colour_(colour) {
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedLabel::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QStringList LineLimitedLabel::linesFor(int width) const {
    QStringList lines;
    if (text_.isEmpty() || width <= 0) return lines;
    QString flat = text_;
    flat.replace(u'\n', u' ');
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == maximumLines_ - 1) {
            // The last line takes the rest, cut to fit.
            const QString rest = flat.mid(line.textStart());
            lines << QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QSize LineLimitedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_), heightForWidth(metrics.horizontalAdvance(text_))};
}

QSize LineLimitedLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

int LineLimitedLabel::heightForWidth(int width) const {
    const auto lines = static_cast<int>(linesFor(width).size());
    return std::max(1, lines) * QFontMetrics(font()).lineSpacing();
}

void LineLimitedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(colour_);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    int y = 0;
    for (const QString& line : linesFor(width())) {
        painter.drawText(QRect(0, y, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

}  // namespace varnholt
