/*
 * Shows the session state in one row and offers a single button that ends whatever is under way.
 * The click only calls the workspace's end(); the row changes when connectedChanged or busyChanged
 * brings refresh() back.
 */
#include "cabinet_screen/cabinet_header.h"

#include <QHBoxLayout>
#include <QProgressBar>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"

namespace varnholt {

CabinetHeader::CabinetHeader(CabinetScreenModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    title_ = new SymbolLabel(QStringLiteral("lock.shield"), QString(), themeFont(TextStyle::headline),
                             CorvasseTheme::text(), this);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    indicator_ = new QProgressBar(this);
    indicator_->setRange(0, 0);  // indeterminate
    indicator_->setTextVisible(false);
    indicator_->setFixedSize(60, 8);
    row->addWidget(indicator_, 0, Qt::AlignVCenter);
    end_ = new CorvasseButton(QString(), QStringLiteral("rectangle.portrait.and.arrow.right"), this);
    row->addWidget(end_, 0, Qt::AlignVCenter);

    CabinetWorkspace& cabinet = model_.cabinet();
    connect(end_, &QAbstractButton::clicked, this, [this] { model_.cabinet().end(model_.viewer()); });
    connect(&cabinet, &CabinetWorkspace::connectedChanged, this, &CabinetHeader::refresh);
    connect(&cabinet, &CabinetWorkspace::busyChanged, this, &CabinetHeader::refresh);
    // The title and the button were made with empty text, so this first call fills them in.
    refresh();
}

// Draws the whole row from two flags. Idle without a session, the button is hidden; busy without a
// session, it reads "Отмена"; with a session it reads "Отключить", busy or not. The indicator
// follows busy() alone.
void CabinetHeader::refresh() {
    const CabinetWorkspace& cabinet = model_.cabinet();
    const bool connected = cabinet.connected();
    title_->setText(connected ? QStringLiteral("Ombrisk · сеанс открыт")
                              : QStringLiteral("Ombrisk · защищённое подключение"));
    indicator_->setVisible(cabinet.busy());
    end_->setVisible(connected || cabinet.busy());
    end_->setText(connected ? QStringLiteral("Отключить") : QStringLiteral("Отмена"));
}

}  // namespace varnholt
