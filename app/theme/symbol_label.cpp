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

void SymbolLabel::refreshSymbol() {
    symbol_->setVisible(!symbolName_.isEmpty());
    if (symbolName_.isEmpty()) return;
    symbol_->setPixmap(symbolPixmap(symbolName_, symbol_->size(), colour_, devicePixelRatioF()));
}

}  // namespace varnholt
