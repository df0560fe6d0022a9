/*
 * Builds the dialog around one chart and tears the chart's host down on dismissal. The chart
 * itself moves into the host and only its id stays here. The button, Esc and the window's close
 * all go through reject() to done(), the single place where the host is dismantled.
 */
#include "cabinet_screen/lantrel_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "cabinet_screen/protected_lantrel.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {
constexpr int kHeaderPadding = 16;
constexpr int kTopPadding = 12;
}  // namespace

// The id is copied here, before the body moves the chart into the host.
LantrelSheet::LantrelSheet(LantrelChart chart, QWidget* parent) : QDialog(parent), chartID_(chart.id) {
    setObjectName(QStringLiteral("lantrelSheet"));
    setWindowTitle(QStringLiteral("Ombrisk Lantrel · защищённая карта"));
    setModal(true);
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, kTopPadding, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(kHeaderPadding, 0, kHeaderPadding, 0);
    header->addWidget(new SymbolLabel(QStringLiteral("lock.shield"),
                                      QStringLiteral("Ombrisk Lantrel · защищённая карта"),
                                      themeFont(TextStyle::headline), CorvasseTheme::text(), this));
    header->addStretch(1);
    close_ = new CorvasseButton(QStringLiteral("Закрыть"), QStringLiteral("xmark"), this);
    // Push buttons in a dialog are auto-default, so without this Enter could close the sheet.
    close_->setAutoDefault(false);
    header->addWidget(close_);
    stack->addLayout(header);
    notice_ = makeWrappedLabel(QString(), themeFont(TextStyle::callout), CorvasseTheme::orange(), this);
    notice_->setObjectName(QStringLiteral("lantrelNotice"));
    notice_->setAlignment(Qt::AlignHCenter);
    // While hidden, the label takes no room in the layout; setNotice() shows it for non-empty text
    // and hides it again for empty text.
    notice_->hide();
    stack->addWidget(notice_);
    host_ = new ProtectedLantrel(std::move(chart), this);
    stack->addWidget(host_, 1);
    connect(close_, &QAbstractButton::clicked, this, &QDialog::reject);
}

void LantrelSheet::setNotice(const QString& text) {
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
}

void LantrelSheet::done(int result) {
    // The host goes before QDialog::done() emits finished(), so receivers of that signal already
    // find host() null. The null pointer also lets a repeated done() skip the teardown.
    if (host_) {
        host_->dismantle();
        host_->deleteLater();
        host_ = nullptr;
    }
    QDialog::done(result);
}

}  // namespace varnholt
