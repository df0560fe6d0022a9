/*
 * Builds the cabinet screen once and keeps it in step with the workspace's signals. The header and
 * two status lines stand above a stack of two pages, the connection panel and the working content,
 * and the connection state picks the one shown. The entry column stays as long as the screen,
 * while the filling of the right pane is made anew when the tab, the selection or the personal
 * state changes. The screen also holds the open confirmation, which ends when the tab or the
 * selection changes.
 */
#include "cabinet_screen/cabinet_workspace_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "cabinet/cabinet_workspace.h"
#include "cabinet_screen/cabinet_connection_panel.h"
#include "cabinet_screen/cabinet_detail_pane.h"
#include "cabinet_screen/cabinet_entry_column.h"
#include "cabinet_screen/cabinet_header.h"
#include "cabinet_screen/cabinet_kind_look.h"
#include "cabinet_screen/cabinet_own_images_pane.h"
#include "cabinet_screen/cabinet_preview_window.h"
#include "cabinet_screen/cabinet_previews.h"
#include "cabinet_screen/cabinet_screen_model.h"
#include "theme/content_unavailable.h"
#include "theme/corvasse_theme.h"
#include "theme/page_scroll_area.h"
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
    // The column must be made before the first rebuildRightPane, which hands it to the panes by
    // reference.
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
    // The confirmation is cleared before the rebuild, so that the new detail is built with none
    // open. The search text was typed for the old tab and goes too.
    connect(&cabinet, &CabinetWorkspace::tabChanged, this, [this] {
        column_->setQuery(QString());
        setConfirm(std::nullopt);
        rebuildRightPane();
    });
    connect(&cabinet, &CabinetWorkspace::selectedChanged, this, [this] {
        setConfirm(std::nullopt);
        rebuildRightPane();
    });
    connect(&cabinet, &CabinetWorkspace::personalChanged, this, &CabinetWorkspaceView::rebuildRightPane);
    previews_ = new CabinetPreviews(cabinet, *this);
    // The signals tell of later changes only, so a workspace that is already connected or holds a
    // selection is drawn here.
    refreshLines();
    refreshBody();
    rebuildRightPane();
}

// The value is stored before the signal so that listeners read the new one; setting the same value
// again is silent. An empty value means that no confirmation is open.
void CabinetWorkspaceView::setConfirm(std::optional<UUID> confirm) {
    if (confirm_ == confirm) return;
    confirm_ = confirm;
    emit confirmChanged();
}

// An empty line is hidden, so that it takes neither height nor spacing in the layout.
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
    // A rebuild may be set off from inside the pane, hence the later removal. The pointers are
    // cleared at once so that none names a widget on its way out; exactly one of the three is set
    // again below.
    emptyLayoutLater(pane);
    empty_ = nullptr;
    detail_ = nullptr;
    ownImages_ = nullptr;
    const CabinetWorkspace& cabinet = model_.cabinet();
    if (cabinet.personal() || cabinet.selected()) {
        // The scroll area is made anew per entry so that a new detail starts at the top.
        QScrollArea* scroll = makePageScrollArea(rightPane_);
        scroll->setObjectName(QStringLiteral("cabinetRightPane"));
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The personal images win over a selected entry. In the other branch personal() is false,
        // so the outer condition guarantees that selected() holds a value to dereference.
        if (cabinet.personal()) {
            ownImages_ = new CabinetOwnImagesPane(model_, *column_, scroll);
            scroll->setWidget(ownImages_);
        } else {
            detail_ = new CabinetDetailPane(model_, *this, *column_, *cabinet.selected(), scroll);
            scroll->setWidget(detail_);
        }
        pane->addWidget(scroll);
        return;
    }
    // The symbol is that of the current tab; it stays right because a change of tab rebuilds the
    // pane.
    empty_ = new ContentUnavailable(cabinetKindSymbol(cabinet.tab()), QStringLiteral("Выберите запись"), rightPane_);
    pane->addWidget(empty_);
}

}  // namespace varnholt
