#include "field/field_screen_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kSymbolSide = 44;
constexpr int kReasonWidth = 420;

QVBoxLayout* centredColumn(QWidget* widget) {
    auto* column = new QVBoxLayout(widget);
    column->setSpacing(10);
    column->addStretch(1);
    return column;
}

}  // namespace

FieldPreparing::FieldPreparing(QWidget* parent) : QWidget(parent) {
    QVBoxLayout* column = centredColumn(this);
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0);  // indeterminate
    busy->setTextVisible(false);
    busy->setFixedSize(180, 10);
    column->addWidget(busy, 0, Qt::AlignHCenter);
    title_ = makeLabel(QStringLiteral("Подготовка области МРТ…"), themeFont(TextStyle::callout), CorvasseTheme::muted(),
                       this);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

FieldUnavailable::FieldUnavailable(QWidget* parent) : QWidget(parent) {
    QVBoxLayout* column = centredColumn(this);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(symbolPixmap(QStringLiteral("square.stack.3d.up.slash"), {kSymbolSide, kSymbolSide},
                                   CorvasseTheme::muted(), devicePixelRatioF()));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    title_ = makeLabel(QStringLiteral("Объём не собран"), themeFont(TextStyle::title2, QFont::Bold),
                       CorvasseTheme::text(), this);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    reason_ = makeLabel(QString(), themeFont(TextStyle::body), CorvasseTheme::muted(), this);
    reason_->setWordWrap(true);
    reason_->setAlignment(Qt::AlignHCenter);
    reason_->setMaximumWidth(kReasonWidth);
    // The reason may name a file or a value: selectable for a report.
    reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Centred by stretches rather than by an alignment, which would keep the wrapped
    // text at the height of one line.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(reason_, 10);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

void FieldUnavailable::setReason(const QString& reason) { reason_->setText(reason); }

}  // namespace varnholt
