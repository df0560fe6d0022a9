/*
 * Draws one caption as a wrapped symbol label over a translucent black ground painted by hand. The
 * constructor places the label in a layout and hands padding and opacity to setGround, which
 * callers may use again when a caption needs another ground. showCaption fills the label or hides
 * the whole box. paintEvent reads the stored opacity, padding and shape together with the label's
 * font, so the ground follows whatever size the wrapped text has given the widget.
 */
#include "field/field_caption_box.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr qreal kRoundedRadius = 8;

QColor toneColour(FieldCaptionTone tone) {
    switch (tone) {
        case FieldCaptionTone::plain:
            return Qt::white;
        case FieldCaptionTone::orange:
            return CorvasseTheme::orange();
        case FieldCaptionTone::mint:
            return CorvasseTheme::systemMint();
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return Qt::white;
}

}  // namespace

FieldCaptionBox::FieldCaptionBox(int padding, double opacity, FieldCaptionShape shape, QWidget* parent)
    : QWidget(parent), opacity_(opacity), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    label_ = new SymbolLabel(QString(), QString(), themeFont(TextStyle::caption), Qt::white, this);
    label_->setWordWrap(true);
    row->addWidget(label_);
    // opacity_ already holds this value from the initialiser list, so the call returns early after
    // storing the padding and setting the margins. It needs the row layout installed above,
    // because it goes through layout().
    setGround(padding, opacity);
    // As wide as the text on one line up to the row's room, then as tall as its lines.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

void FieldCaptionBox::showCaption(const std::optional<FieldCaption>& caption) {
    // Without a caption the label keeps its last text, so text() can still return words that are
    // not on screen.
    setVisible(caption.has_value());
    if (!caption) return;
    label_->setText(caption->text);
    label_->setSymbolName(caption->symbol);
    label_->setColour(toneColour(caption->tone));
}

void FieldCaptionBox::setGround(int padding, double opacity) {
    padding_ = padding;
    layout()->setContentsMargins(padding, padding, padding, padding);
    // The margins are set before this test, so a change of padding alone still moves the label.
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

QString FieldCaptionBox::text() const { return label_->text(); }

void FieldCaptionBox::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    QColor ground(Qt::black);
    ground.setAlphaF(float(opacity_));
    painter.setBrush(ground);
    const QRectF area(rect());
    switch (shape_) {
        case FieldCaptionShape::capsule: {
            // Wrapped onto several lines, it keeps the ends of a one-line capsule.
            const qreal radius = std::min(area.height(), qreal(label_->fontMetrics().height() + 2 * padding_)) / 2;
            painter.drawRoundedRect(area, radius, radius);
            return;
        }
        case FieldCaptionShape::rounded:
            painter.drawRoundedRect(area, kRoundedRadius, kRoundedRadius);
            return;
        case FieldCaptionShape::plain:
            painter.drawRect(area);
            return;
    }
}

}  // namespace varnholt
