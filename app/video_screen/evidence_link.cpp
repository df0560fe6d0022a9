/*
 * Shows a link as a button whose visible part is a child SymbolLabel, and opens the stored address
 * on a click. Hover and focus handlers all end in refreshUnderline, which works out the underline
 * from both states together.
 */
#include "video_screen/evidence_link.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>

#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"

namespace varnholt {

EvidenceLink::EvidenceLink(const QString& text, const QString& symbolName, const QUrl& address, const QFont& font,
                           QWidget* parent)
    : QAbstractButton(parent), address_(address) {
    setText(text);
    setToolTip(address.toString());
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_ = new SymbolLabel(symbolName, text, font, CorvasseTheme::accent(), this);
    label_->setWordWrap(true);
    // Without this the label, which covers the whole button, would receive the clicks.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_);
    connect(this, &QAbstractButton::clicked, this, [this] { QDesktopServices::openUrl(address_); });
}

QString EvidenceLink::symbolName() const { return label_->symbolName(); }

// QAbstractButton leaves this method pure virtual, so it must exist; it is empty because the label
// draws itself.
void EvidenceLink::paintEvent(QPaintEvent*) {}

void EvidenceLink::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    refreshUnderline();
    QAbstractButton::enterEvent(event);
}

void EvidenceLink::leaveEvent(QEvent* event) {
    hovered_ = false;
    refreshUnderline();
    QAbstractButton::leaveEvent(event);
}

void EvidenceLink::focusInEvent(QFocusEvent* event) {
    refreshUnderline();
    QAbstractButton::focusInEvent(event);
}

void EvidenceLink::focusOutEvent(QFocusEvent* event) {
    refreshUnderline();
    QAbstractButton::focusOutEvent(event);
}

void EvidenceLink::refreshUnderline() {
    QFont font = label_->textLabel()->font();
    // Either state is enough: when the pointer leaves a link that still has the focus, the
    // underline stays.
    font.setUnderline(hovered_ || hasFocus());
    label_->textLabel()->setFont(font);
}

}  // namespace varnholt
