// The viewing group of the title bar: "Панели" (the grid picker, and a menu of layouts,
// grids up to 4 × 4, lightbox pages, MPR, maximising a pane and the series strip) and
// "Подписи" (the text overlays, the patient data, the cross-reference lines and the tags).
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "dicom_screen/dicom_toolbar.h"
#include "dicom_screen/dicom_toolbar_menu.h"
#include "dicom_screen/dicom_toolbar_rules.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

QWidget* DICOMToolbar::buildViewing() {
    auto* group = new QWidget(rowContent_);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // The split is kept in a member because showGridPicker() places its popup under it; the second
    // split needs no such handle.
    layoutSplit_ = split(
        QStringLiteral("grid"), QStringLiteral("Панели"), [this] { showGridPicker(); },
        [this](QMenu& menu) { fillLayoutsMenu(menu); });
    row->addWidget(layoutSplit_);
    row->addWidget(split(
        QStringLiteral("overlays"), QStringLiteral("Подписи"),
        [this] { workspace_->setShowOverlays(!workspace_->showOverlays()); },
        [this](QMenu& menu) { fillCaptionsMenu(menu); }));
    return group;
}

void DICOMToolbar::showGridPicker() {
    // Only one picker exists at a time, and without a gridPicker hook the tile does nothing.
    if (picker_ || !hooks_.gridPicker) return;
    auto* popup = new QFrame(this, Qt::Popup);
    // Closing the popup, by an outside click or by the picker's callback, also deletes it. The
    // destroyed signal then clears picker_, which is what lets the next click open a new one.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setPalette(corvasseDarkPalette());
    popup->setAutoFillBackground(true);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* box = new QVBoxLayout(popup);
    box->setContentsMargins(8, 8, 8, 8);
    // The callback handed to the picker may be called after the popup is gone. The QPointer turns
    // null on deletion, so a late call does nothing instead of reaching a dead frame.
    QPointer<QFrame> guard(popup);
    box->addWidget(hooks_.gridPicker(popup, [guard] {
        if (guard) guard->close();
    }));
    picker_ = popup;
    connect(popup, &QObject::destroyed, this, [this] { picker_ = nullptr; });
    // Sized before it is shown, so that it appears at the size its content asks for.
    popup->adjustSize();
    // A popup is a window of its own and is placed in screen coordinates: its top left corner goes
    // to the split's bottom left corner.
    popup->move(layoutSplit_->mapToGlobal(QPoint(0, layoutSplit_->height())));
    popup->show();
}

void DICOMToolbar::showLightbox(int side) {
    // Outside the comparison the lightbox starts from the single image.
    if (workspace_->mode() != DICOMViewMode::compare) workspace_->chooseMode(DICOMViewMode::original);
    // Set after the mode, so the pages apply to the view just chosen; in the comparison the mode
    // is left as it is.
    workspace_->setLightbox(side);
}

void DICOMToolbar::fillLayoutsMenu(QMenu& menu) {
    // A local copy lets the actions capture the workspace pointer by value instead of the toolbar;
    // the workspace must live as long as the items can be triggered.
    DICOMWorkspace* workspace = workspace_;
    addMenuItem(menu, QStringLiteral("Одно изображение"), QStringLiteral("rectangle"),
                [workspace] { workspace->chooseMode(DICOMViewMode::original); });
    addMenuItem(menu, QStringLiteral("Две серии рядом"), QStringLiteral("rectangle.split.2x1"),
                [workspace] { workspace->layout(1, 2); });
    addMenuItem(menu, QStringLiteral("Две серии одна над другой"), QStringLiteral("rectangle.split.1x2"),
                [workspace] { workspace->layout(2, 1); });
    QMenu* grids = menu.addMenu(symbolIcon(QStringLiteral("square.grid.3x3")), QStringLiteral("Сетка окон"));
    // Four submenus of four entries each. Rows 2 with columns 3 gives the caption "2 × 3     ·
    // 6" and calls layout(2, 3); both numbers are captured by value because the loop variables are
    // gone when the item is chosen.
    for (int rows = 1; rows <= 4; ++rows) {
        QMenu* byRows = grids->addMenu(QStringLiteral("Строк · %1").arg(rows));
        for (int columns = 1; columns <= 4; ++columns)
            addMenuItem(*byRows, gridCaption(rows, columns), QStringLiteral("rectangle.split.2x2"),
                        [workspace, rows, columns] { workspace->layout(rows, columns); });
    }
    addMenuItem(menu, QStringLiteral("Четыре окна · 2 × 2"), QStringLiteral("square.grid.2x2"),
                [workspace] { workspace->layout(2, 2); });
    addMenuItem(menu, QStringLiteral("Шесть окон · 2 × 3"), QStringLiteral("square.grid.3x2"),
                [workspace] { workspace->layout(2, 3); });
    menu.addSeparator();
    // Offers 2 × 2, 3 × 3 and 4 × 4. These items capture the toolbar itself, since showLightbox()
    // has to settle the mode first.
    for (int side = 2; side <= 4; ++side)
        addMenuItem(menu, lightboxCaption(side), QStringLiteral("square.grid.3x3"),
                    [this, side] { showLightbox(side); });
    menu.addSeparator();
    addMenuItem(menu, QStringLiteral("Три плоскости MPR"), QStringLiteral("square.split.2x2"),
                [workspace] { workspace->chooseMode(DICOMViewMode::mpr); });
    menu.addSeparator();
    // The active pane is looked up when the item is chosen, not when the menu is filled.
    addMenuItem(menu, QStringLiteral("Развернуть или вернуть панель"),
                QStringLiteral("arrow.up.left.and.arrow.down.right"),
                [workspace] { workspace->maximize(workspace->activePanel()); });
    addMenuItem(menu, QStringLiteral("Показать или скрыть миниатюры"), QStringLiteral("sidebar.left"),
                [workspace] { workspace->setShowSeries(!workspace->showSeries()); });
}

// The first two captions name the action that fits the current state, so they are right only while
// the menu is refilled at each opening, as DICOMToolbarDropdown does. The actions read the state
// again when triggered and flip whatever they find then.
void DICOMToolbar::fillCaptionsMenu(QMenu& menu) {
    DICOMWorkspace* workspace = workspace_;
    addMenuItem(menu, workspace->showOverlays() ? QStringLiteral("Скрыть подписи") : QStringLiteral("Показать подписи"),
                QStringLiteral("text.viewfinder"),
                [workspace] { workspace->setShowOverlays(!workspace->showOverlays()); });
    addMenuItem(
        menu,
        workspace->showInfo() ? QStringLiteral("Скрыть данные пациента") : QStringLiteral("Показать данные пациента"),
        QStringLiteral("eye"), [workspace] { workspace->setShowInfo(!workspace->showInfo()); });
    addMenuItem(menu, QStringLiteral("Перекрёстные линии"), QStringLiteral("scope"),
                [workspace] { workspace->setShowReferences(!workspace->showReferences()); });
    // Unlike the items above, this one only switches on; choosing it again does not hide the tags.
    addMenuItem(menu, QStringLiteral("Теги DICOM…"), QStringLiteral("list.bullet.rectangle"),
                [workspace] { workspace->setShowTags(true); });
}

}  // namespace varnholt
