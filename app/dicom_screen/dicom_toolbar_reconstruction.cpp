// The reconstruction group of the title bar: "Связь" (coordinate synchronisation and the
// plane lines), the cine split with its frame rates, the MPR tile and the 3D split (the
// field of the MRI, the reference atlas, the volume of the signal, back to the images).
#include <QHBoxLayout>
#include <QMenu>

#include <array>

#include "dicom_screen/dicom_toolbar.h"
#include "dicom_screen/dicom_toolbar_menu.h"
#include "dicom_screen/dicom_toolbar_rules.h"
#include "dicom_screen/dicom_toolbar_tile.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

// Frames per second, in the order of the menu.
constexpr std::array<int, 6> kCineRates{2, 5, 10, 15, 24, 30};

// Names what a click will do, not the current state: while the cine plays, the caption is "Пауза".
QString cineCaption(bool playing) { return playing ? QStringLiteral("Пауза") : QStringLiteral("Кино"); }

}  // namespace

// Builds the group in screen order and keeps the cine and MPR widgets in members, because
// refreshReconstruction updates them later.
QWidget* DICOMToolbar::buildReconstruction() {
    DICOMWorkspace* workspace = workspace_;
    auto* group = new QWidget(rowContent_);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // A click switches synchronisation to the opposite of its current state, whereas the first two
    // menu items set it on or off explicitly.
    row->addWidget(split(
        QStringLiteral("sync"), QStringLiteral("Связь"),
        [workspace] { workspace->enableSync(!workspace->synchronize()); },
        [this](QMenu& menu) { fillSyncMenu(menu); }));
    // The last two arguments hand back the inner tile and the dropdown of the split, which
    // refreshReconstruction needs to change the caption in both.
    cineSplit_ = split(
        QStringLiteral("cine"), cineCaption(workspace_->cine()), [workspace] { workspace->toggleCine(); },
        [this](QMenu& menu) { fillCineMenu(menu); }, &cineTile_, &cineDropdown_);
    row->addWidget(cineSplit_);
    // The tile is a switch: from MPR it goes back to the original images, and from any other mode,
    // the volume included, it goes to MPR.
    mprTile_ = tile(QStringLiteral("mpr"), QStringLiteral("MPR"), QStringLiteral("Многоплоскостная реконструкция"),
                    [workspace] {
                        workspace->chooseMode(workspace->mode() == DICOMViewMode::mpr ? DICOMViewMode::original
                                                                                      : DICOMViewMode::mpr);
                    });
    row->addWidget(mprTile_);
    // The click passes the same arguments to openField as the first item of fillVolumeMenu; change
    // the two together.
    volumeSplit_ = split(
        QStringLiteral("volume"), QStringLiteral("3D"),
        [workspace] { workspace->openField(true, std::nullopt, false, false, false); },
        [this](QMenu& menu) { fillVolumeMenu(menu); });
    row->addWidget(volumeSplit_);
    // Must follow the creation of the cine and MPR tiles, which it uses without a null check.
    refreshReconstruction();
    return group;
}

// Takes the playing state and the view mode from the workspace. Call it only after
// buildReconstruction has set cineTile_, cineDropdown_ and mprTile_.
void DICOMToolbar::refreshReconstruction() {
    const bool playing = workspace_->cine();
    const QString caption = cineCaption(playing);
    // The caption serves as the help text too, so both change between "Кино" and "Пауза".
    cineTile_->setTexts(caption, caption);
    // These tiles stand for no mouse tool, hence the empty button set; the first argument carries
    // the on state.
    cineTile_->setState(playing, {});
    cineDropdown_->setTitle(caption);
    mprTile_->setState(workspace_->mode() == DICOMViewMode::mpr, {});
}

// The first two items may be chosen repeatedly with the same result; the plane lines item toggles.
void DICOMToolbar::fillSyncMenu(QMenu& menu) {
    DICOMWorkspace* workspace = workspace_;
    addMenuItem(menu, QStringLiteral("Синхронизация по координатам"), QStringLiteral("link"),
                [workspace] { workspace->enableSync(true); });
    addMenuItem(menu, QStringLiteral("Прокручивать раздельно"), QStringLiteral("link.badge.plus"),
                [workspace] { workspace->enableSync(false); });
    addMenuItem(menu, QStringLiteral("Линии пересечения плоскостей"), QStringLiteral("scope"),
                [workspace] { workspace->setShowReferences(!workspace->showReferences()); });
}

// An item only sets the rate; starting and pausing stay with the tile's toggleCine.
void DICOMToolbar::fillCineMenu(QMenu& menu) {
    DICOMWorkspace* workspace = workspace_;
    for (const int rate : kCineRates)
        addMenuItem(menu, cineRateCaption(rate), QStringLiteral("film"),
                    [workspace, rate] { workspace->setCineFPS(rate); });
}

// The first two items differ only in the first argument of openField, true for the MRI field and
// false for the atlas. The other two change the view mode instead, and the last one leads to the
// same mode as leaving MPR.
void DICOMToolbar::fillVolumeMenu(QMenu& menu) {
    DICOMWorkspace* workspace = workspace_;
    addMenuItem(menu, QStringLiteral("Поле по МРТ · F3"), QStringLiteral("viewfinder"),
                [workspace] { workspace->openField(true, std::nullopt, false, false, false); });
    addMenuItem(menu, QStringLiteral("Справочный атлас"), QStringLiteral("figure.stand"),
                [workspace] { workspace->openField(false, std::nullopt, false, false, false); });
    addMenuItem(menu, QStringLiteral("Объём по сигналу МРТ"), QStringLiteral("cube.transparent"),
                [workspace] { workspace->chooseMode(DICOMViewMode::volume); });
    addMenuItem(menu, QStringLiteral("К исходным снимкам"), QStringLiteral("square.stack"),
                [workspace] { workspace->chooseMode(DICOMViewMode::original); });
}

}  // namespace varnholt
