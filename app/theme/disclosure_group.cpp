/*
 * Keeps a header button and a content widget in step with one flag, expanded_. A click calls
 * setExpanded(), which changes the flag, lets refresh() update the header and the content's
 * visibility, and then emits the signal. The constructor ends with refresh(), so a new group is
 * drawn collapsed.
 */
#include "theme/disclosure_group.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/symbol_label.h"

namespace varnholt {

DisclosureGroup::DisclosureGroup(const QString& symbol, const QString& title, const QFont& font, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new QPushButton(this);
    header_->setFlat(true);
    header_->setCursor(Qt::PointingHandCursor);
    header_->setAccessibleName(title);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    chevron_ = new QLabel(header_);
    // Three quarters of the font's height in whole pixels: a height of 17 gives 51 / 4 = 12.
    const int side = QFontMetrics(font).height() * 3 / 4;
    chevron_->setFixedSize(side, side);
    row->addWidget(chevron_);
    title_ = new SymbolLabel(symbol, title, font, CorvasseTheme::text(), header_);
    row->addWidget(title_, 1);
    for (QWidget* child : {static_cast<QWidget*>(chevron_), static_cast<QWidget*>(title_)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button's own size hint ignores the layout inside it, so without this the row could be
    // cut off.
    header_->setMinimumHeight(row->sizeHint().height());
    column->addWidget(header_);
    connect(header_, &QPushButton::clicked, this, [this] { setExpanded(!expanded_); });

    content_ = new QWidget(this);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content_);
    refresh();
}

void DisclosureGroup::setExpanded(bool expanded) {
    // Only expanding is refused: a disabled group can still be collapsed, and one that was open
    // when disabled stays open.
    if (expanded && !isEnabled()) return;
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    refresh();
    emit expandedChanged(expanded_);
}

void DisclosureGroup::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) refresh();
}

void DisclosureGroup::refresh() {
    const QColor colour = isEnabled() ? CorvasseTheme::text() : CorvasseTheme::muted();
    title_->setColour(colour);
    const QString chevron = expanded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
    // The pixmap has its colour drawn in, so an enabled change needs a new one just as a turn of
    // the chevron does.
    chevron_->setPixmap(symbolPixmap(chevron, chevron_->size(), colour, devicePixelRatioF()));
    content_->setVisible(expanded_);
}

}  // namespace varnholt
