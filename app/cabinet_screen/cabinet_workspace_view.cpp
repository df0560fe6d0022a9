#include "cabinet_screen/cabinet_workspace_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_connection_panel.h"
#include "cabinet_screen/cabinet_entry_column.h"
#include "cabinet_screen/cabinet_header.h"
#include "cabinet_screen/cabinet_kind_look.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_theme.h"
#include "theme/remove_later.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"

namespace varnholt {

namespace {

constexpr int kMargin = 20;
constexpr int kSpacing = 14;
constexpr int kContentSpacing = 16;

}  // namespace

CabinetWorkspaceView::CabinetWorkspaceView(CabinetScreenModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("cabinetWorkspaceView"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    frame->setSpacing(kSpacing);

    header_ = new CabinetHeader(model_, this);
    frame->addWidget(header_);
    note_ = makeWrappedLabel(QString(), themeFont(TextStyle::callout), CorvasseTheme::orange(), this);
    frame->addWidget(note_);
    receiving_ = makeLabel(QString(), themeMonospacedFont(TextStyle::body), CorvasseTheme::muted(), this);
    frame->addWidget(receiving_);

    body_ = new QStackedWidget(this);
    panel_ = new CabinetConnectionPanel(model_, body_);
    body_->addWidget(panel_);
    content_ = new QWidget(body_);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kContentSpacing);
    column_ = new CabinetEntryColumn(model_, content_);
    row->addWidget(column_);
    row->addWidget(makeVerticalDivider(CorvasseTheme::line(), content_));
    rightPane_ = new QWidget(content_);
    auto* pane = new QVBoxLayout(rightPane_);
    pane->setContentsMargins(0, 0, 0, 0);
    row->addWidget(rightPane_, 1);
    body_->addWidget(content_);
    frame->addWidget(body_, 1);

    CabinetWorkspace& cabinet = model_.cabinet();
    connect(&cabinet, &CabinetWorkspace::noteChanged, this, &CabinetWorkspaceView::refreshLines);
    connect(&cabinet, &CabinetWorkspace::receivingChanged, this, &CabinetWorkspaceView::refreshLines);
    connect(&cabinet, &CabinetWorkspace::connectedChanged, this, &CabinetWorkspaceView::refreshBody);
    connect(&cabinet, &CabinetWorkspace::tabChanged, this, [this] {
        column_->setQuery(QString());
        confirm_.reset();
        rebuildRightPane();
    });
    connect(&cabinet, &CabinetWorkspace::selectedChanged, this, [this] {
        confirm_.reset();
        rebuildRightPane();
    });
    connect(&cabinet, &CabinetWorkspace::personalChanged, this, &CabinetWorkspaceView::rebuildRightPane);
    refreshLines();
    refreshBody();
    rebuildRightPane();
}

void CabinetWorkspaceView::refreshLines() {
    const CabinetWorkspace& cabinet = model_.cabinet();
    note_->setText(cabinet.note());
    note_->setVisible(!cabinet.note().isEmpty());
    receiving_->setText(cabinet.receiving());
    receiving_->setVisible(!cabinet.receiving().isEmpty());
}

void CabinetWorkspaceView::refreshBody() {
    body_->setCurrentWidget(model_.cabinet().connected() ? content_ : panel_);
}

void CabinetWorkspaceView::rebuildRightPane() {
    QLayout* pane = rightPane_->layout();
    while (QLayoutItem* item = pane->takeAt(0)) {
        if (QWidget* widget = item->widget()) removeLater(widget);
        delete item;
    }
    empty_ = nullptr;
    const CabinetWorkspace& cabinet = model_.cabinet();
    if (cabinet.personal() || cabinet.selected()) {
        // The own images and the entry's detail are drawn by their own panes; the scroll
        // area is made anew per entry so that a new detail starts at the top.
        auto* scroll = new QScrollArea(rightPane_);
        scroll->setObjectName(QStringLiteral("cabinetRightPane"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        pane->addWidget(scroll);
        return;
    }
    empty_ = new ContentUnavailable(cabinetKindSymbol(cabinet.tab()), QStringLiteral("Выберите запись"), rightPane_);
    pane->addWidget(empty_);
}

}  // namespace varnholt
