#include "theme/content_unavailable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSymbolSide = 44;
constexpr int kDescriptionWidth = 420;

}  // namespace

ContentUnavailable::ContentUnavailable(const QString& symbolName, const QString& title, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(
        symbolPixmap(symbolName, {kSymbolSide, kSymbolSide}, CorvasseTheme::muted(), devicePixelRatioF()));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    title_ = makeLabel(title, themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), this);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    description_ = makeLabel(QString(), themeFont(TextStyle::body), CorvasseTheme::muted(), this);
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignHCenter);
    description_->setMaximumWidth(kDescriptionWidth);
    description_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Centred by stretches rather than by an alignment, which would keep the wrapped text
    // at the height of one line.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(description_, 10);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

void ContentUnavailable::setDescription(const QString& description) { description_->setText(description); }

}  // namespace varnholt
