/*
 * Lays out a dialog from a header line and a content widget that it takes over. The close button
 * is wired to reject(), the path QDialog also uses for Esc and the window's own close, so a
 * listener needs only finished().
 */
#include "cabinet_screen/cabinet_preview_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"

namespace varnholt {

CabinetPreviewWindow::CabinetPreviewWindow(const QString& label, const QString& symbolName, QWidget* content,
                                           QWidget* parent)
    : QDialog(parent), content_(content) {
    setObjectName(QStringLiteral("cabinetPreviewWindow"));
    setWindowTitle(label);
    setModal(true);
    auto* stack = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(new SymbolLabel(symbolName, label, themeFont(TextStyle::headline), CorvasseTheme::text(), this));
    header->addStretch(1);
    close_ = new CorvasseButton(QStringLiteral("Закрыть"), QStringLiteral("xmark"), this);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press this one and
    // close the window.
    close_->setAutoDefault(false);
    header->addWidget(close_);
    stack->addLayout(header);
    content_->setParent(this);
    stack->addWidget(content_, 1);
    connect(close_, &QAbstractButton::clicked, this, &QDialog::reject);
}

}  // namespace varnholt
