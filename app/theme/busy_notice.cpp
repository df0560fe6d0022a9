/*
 * Stacks the bar and its title between two equal stretches, which share the spare height and so
 * keep the pair in the middle however tall the area is; the bar has a fixed size and does not grow
 * with it.
 */
#include "theme/busy_notice.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "theme/corvasse_theme.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

BusyNotice::BusyNotice(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0);  // indeterminate
    busy->setTextVisible(false);
    busy->setFixedSize(180, 10);
    column->addWidget(busy, 0, Qt::AlignHCenter);
    title_ = makeLabel(title, themeFont(TextStyle::callout), CorvasseTheme::muted(), this);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace varnholt
