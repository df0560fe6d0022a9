#include "theme/symbol_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include "theme/symbol_icon.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSpacing = 5;

}  // namespace

SymbolLabel::SymbolLabel(const QString& symbolName, const QString& text, const QFont& font, const QColor& colour,
                         QWidget* parent)
    : QWidget(parent), symbolName_(symbolName), colour_(colour) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    symbol_ = new QLabel(this);
    const int side = QFontMetrics(font).height();
    symbol_->setFixedSize(side, side);
    row->addWidget(symbol_);
    text_ = makeLabel(text, font, colour, this);
    row->addWidget(text_, 1);
    refreshSymbol();
}

QString SymbolLabel::text() const { return text_->text(); }

void SymbolLabel::setText(const QString& text) { text_->setText(text); }

void SymbolLabel::setSymbolName(const QString& symbolName) {
    if (symbolName == symbolName_) return;
    symbolName_ = symbolName;
    refreshSymbol();
}

void SymbolLabel::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    setForeground(text_, colour);
    refreshSymbol();
}

bool SymbolLabel::wordWrap() const { return text_->wordWrap(); }

QSize SymbolLabel::sizeHint() const {
    if (!text_->wordWrap()) return QWidget::sizeHint();
    // The text on one line: the row the label is placed in, not the text label's own
    // guess of a pleasing width, decides where the lines break.
    const QMargins margins = text_->contentsMargins();
    int width = text_->fontMetrics()
                    .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::AlignLeft, text_->text())
                    .width() +
                2 * text_->margin() + margins.left() + margins.right();
    if (!symbolName_.isEmpty()) width += symbol_->width() + kSpacing;
    return {width, heightForWidth(width)};
}

void SymbolLabel::setWordWrap(bool wrap) {
    text_->setWordWrap(wrap);
    // Wrapped lines start at the top, the symbol beside the first.
    const Qt::Alignment vertical = wrap ? Qt::AlignTop : Qt::AlignVCenter;
    text_->setAlignment(Qt::AlignLeft | vertical);
    layout()->setAlignment(symbol_, wrap ? Qt::AlignTop : Qt::Alignment());
}

void SymbolLabel::refreshSymbol() {
    symbol_->setVisible(!symbolName_.isEmpty());
    if (symbolName_.isEmpty()) return;
    symbol_->setPixmap(symbolPixmap(symbolName_, symbol_->size(), colour_, devicePixelRatioF()));
}

}  // namespace varnholt
