// The manipulation group of the title bar: the mouse tool tiles with the buttons each
// tool is given (a click gives the tool to the left button, a middle click to the middle
// button), the window presets, the zoom levels, the measurement tools with undo and
// clearing, and rotation, mirroring and reset of the active pane.
#include <QHBoxLayout>
#include <QMenu>

#include <array>

#include "canvas/dicom_button_assignment.h"
#include "dicom_screen/dicom_toolbar.h"
#include "dicom_screen/dicom_toolbar_menu.h"
#include "dicom_screen/dicom_toolbar_rules.h"
#include "dicom_screen/dicom_toolbar_tile.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

// Factors relative to the fitted image, in menu order; zoomCaption turns 0.5 into "50% от
// вписанного" and 8 into "800% от вписанного".
constexpr std::array<double, 5> kZoomLevels{0.5, 1, 2, 4, 8};
// The order here is the order of the items in the measurements menu.
constexpr std::array<DICOMMouseTool, 9> kMeasurementTools{
    DICOMMouseTool::length, DICOMMouseTool::ellipse, DICOMMouseTool::rectangle,
    DICOMMouseTool::angle,  DICOMMouseTool::cobb,    DICOMMouseTool::arrow,
    DICOMMouseTool::pen,    DICOMMouseTool::finding, DICOMMouseTool::crosshair};

// The tile shows "Контур" for the finding tool, while the measurements menu lists that tool under
// its rawValue; the other tools read the same in both places.
QString measureCaption(DICOMMouseTool tool) {
    return tool == DICOMMouseTool::finding ? QStringLiteral("Контур") : rawValue(tool);
}

}  // namespace

// Builds the tile of one fixed mouse tool and records it in toolTiles_, through which refreshTools
// later finds it. A tile made with tile() alone would not get its button marks from that loop.
DICOMToolbarTile* DICOMToolbar::toolTile(DICOMMouseTool tool, const QString& caption, const QString& help) {
    DICOMWorkspace* workspace = workspace_;
    // The case name picks the glyph, so a tool needs no separate glyph table. The plain click
    // passes button 0, the left one.
    DICOMToolbarTile* made = tile(caseName(tool), caption, help, [workspace, tool] { workspace->assign(tool, 0); });
    // The button number comes in as an argument, so one callback serves whichever button is
    // reported, for example 2 for the middle button.
    new DICOMButtonAssignment(made, false, [workspace, tool](int button) { workspace->assign(tool, button); });
    toolTiles_.emplace_back(tool, made);
    return made;
}

// Builds the group from left to right: each widget joins the row as it is made, so the order of
// the statements is the order on screen. The callbacks hold the workspace pointer, not a copy of
// its state, and therefore act on what the workspace holds at the moment of the click.
QWidget* DICOMToolbar::buildManipulation() {
    auto* group = new QWidget(rowContent_);
    // Widgets added to this layout become children of the group and are destroyed with it.
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // Joins a finished tile with a dropdown into one split control. The fill function is taken by
    // value because it is moved on into the dropdown.
    const auto joined = [this, row](DICOMToolbarTile* tile, const QString& title, std::function<void(QMenu&)> fill) {
        row->addWidget(makeToolbarSplit(tile, new DICOMToolbarDropdown(title, std::move(fill), hover_, this), this));
    };
    row->addWidget(toolTile(DICOMMouseTool::browse, QStringLiteral("Срезы"), QStringLiteral("Перелистывание · B")));
    joined(toolTile(DICOMMouseTool::window, QStringLiteral("Окно"), QStringLiteral("Яркость и контраст · W")),
           QStringLiteral("Окно"), [this](QMenu& menu) { fillWindowMenu(menu); });
    row->addWidget(toolTile(DICOMMouseTool::pan, QStringLiteral("Сдвиг"), QStringLiteral("Перемещение · M")));
    joined(toolTile(DICOMMouseTool::zoom, QStringLiteral("Масштаб"), QStringLiteral("Масштаб · Z")),
           QStringLiteral("Масштаб"), [this](QMenu& menu) { fillZoomMenu(menu); });

    // The measurement tile stands for whichever measurement tool was chosen last.
    DICOMWorkspace* workspace = workspace_;
    // This value only sets the first look of the tile. The callbacks below ask for measureTool()
    // again on each use, so they follow a later change of tool; capturing this value instead would
    // tie the tile to the tool that was current when the row was built.
    const DICOMMouseTool measure = workspace_->measureTool();
    // Made with tile() and not toolTile(), because toolTiles_ pairs a tile with one fixed tool and
    // this tile changes its tool.
    measureTile_ = tile(caseName(measure), measureCaption(measure), QStringLiteral("Измерения и разметка"),
                        [workspace] { workspace->assign(workspace->measureTool(), 0); });
    new DICOMButtonAssignment(measureTile_, false,
                              [workspace](int button) { workspace->assign(workspace->measureTool(), button); });
    joined(measureTile_, QStringLiteral("Измерения"), [this](QMenu& menu) { fillMeasurementsMenu(menu); });

    row->addWidget(tile(QStringLiteral("undo"), QStringLiteral("Отмена"),
                        QStringLiteral("Отменить последнее измерение"), [workspace] { workspace->undoMeasurement(); }));
    // The tile itself turns right, the same action as the first item of its menu.
    row->addWidget(split(
        QStringLiteral("rotate"), QStringLiteral("Поворот"), [workspace] { workspace->turnRight(); },
        [this](QMenu& menu) { fillRotationMenu(menu); }));
    // Runs last, when toolTiles_ and measureTile_ are filled, so that the tiles start with the
    // current button assignment.
    refreshTools();
    return group;
}

// Brings the tiles in line with the workspace: fixed tiles get only their button marks, the
// measurement tile also its glyph and caption. The first argument of setState stays false for the
// mouse tools, and the set of assigned buttons tells them apart.
void DICOMToolbar::refreshTools() {
    for (const auto& [tool, tile] : toolTiles_) tile->setState(false, workspace_->mouseButtons(tool));
    // The fixed tiles can be refreshed without a measurement tile; the rest needs one.
    if (!measureTile_) return;
    const DICOMMouseTool measure = workspace_->measureTool();
    measureTile_->setGlyph(caseName(measure));
    // The help text is handed back unchanged, since setTexts takes both texts and only the caption
    // depends on the tool.
    measureTile_->setTexts(measureCaption(measure), measureTile_->help());
    measureTile_->setState(false, workspace_->mouseButtons(measure));
}

// Each preset passes its name to applyWindow. The digits and key names in the captions are plain
// text: changing them here alters what is shown and binds no key.
void DICOMToolbar::fillWindowMenu(QMenu& menu) {
    DICOMWorkspace* workspace = workspace_;
    struct Preset {
        const char* caption;
        const char* symbol;
        const char* name;
    };
    // The captions hold Cyrillic letters and are decoded as UTF-8 below; symbols and names are
    // plain ASCII, for which Latin-1 is enough.
    static const Preset kPresets[] = {
        {"Из DICOM   0", "doc", "dicom"},
        {"Весь диапазон   1", "circle.lefthalf.filled", "auto"},
        {"Мягкие ткани   2", "figure.stand", "soft"},
        {"Кость   4", "figure.walk", "bone"},
        {"Мозг   5", "brain.head.profile", "brain"},
        {"Лёгкие   7", "lungs", "lung"},
    };
    for (const Preset& preset : kPresets) {
        const QString name = QString::fromLatin1(preset.name);
        addMenuItem(menu, QString::fromUtf8(preset.caption), QString::fromLatin1(preset.symbol),
                    [workspace, name] { workspace->applyWindow(name); });
    }
    menu.addSeparator();
    // The hook is looked up when the item is chosen, so it may be set after the menu was filled;
    // without a hook the item does nothing.
    addMenuItem(menu, QStringLiteral("Свои значения…"), QStringLiteral("slider.horizontal.3"), [this] {
        if (hooks_.showWindow) hooks_.showWindow();
    });
    // Reads the state at the moment of choice, so the item toggles correctly even if the inversion
    // changed while the menu existed.
    addMenuItem(menu, QStringLiteral("Инверсия   F11"), QStringLiteral("circle.righthalf.filled"),
                [workspace] { workspace->setInverted(!workspace->inverted()); });
}

// Fitting goes through resetView, the same call as "Сбросить вид" in the rotation menu, so a
// change to that method affects both items.
void DICOMToolbar::fillZoomMenu(QMenu& menu) {
    DICOMWorkspace* workspace = workspace_;
    addMenuItem(menu, QStringLiteral("Вписать"), QStringLiteral("arrow.up.left.and.arrow.down.right"),
                [workspace] { workspace->resetView(); });
    // The level is copied into each action, because the loop variable is gone by the time an item
    // is chosen.
    for (const double level : kZoomLevels)
        addMenuItem(menu, zoomCaption(level), QStringLiteral("magnifyingglass"),
                    [workspace, level] { workspace->setZoom(level); });
}

// Choosing a tool gives it to the left button. Nothing here touches the measurement tile, whose
// look follows measureTool() in refreshTools.
void DICOMToolbar::fillMeasurementsMenu(QMenu& menu) {
    DICOMWorkspace* workspace = workspace_;
    for (const DICOMMouseTool tool : kMeasurementTools)
        addGlyphMenuItem(menu, rawValue(tool), caseName(tool), [workspace, tool] { workspace->assign(tool, 0); });
    menu.addSeparator();
    // The same call as the undo tile, so the two must stay in step.
    addMenuItem(menu, QStringLiteral("Отменить последнее измерение"), QStringLiteral("arrow.uturn.backward"),
                [workspace] { workspace->undoMeasurement(); });
    addMenuItem(menu, QStringLiteral("Убрать измерения кадра"), QStringLiteral("trash"),
                [workspace] { workspace->clearMeasurements(); });
}

// The turns are separate commands, while each mirror item inverts the current flag: choosing it a
// second time takes the mirroring back.
void DICOMToolbar::fillRotationMenu(QMenu& menu) {
    DICOMWorkspace* workspace = workspace_;
    addMenuItem(menu, QStringLiteral("Вправо на 90°"), QStringLiteral("rotate.right"),
                [workspace] { workspace->turnRight(); });
    addMenuItem(menu, QStringLiteral("Влево на 90°"), QStringLiteral("rotate.left"),
                [workspace] { workspace->turnLeft(); });
    addMenuItem(menu, QStringLiteral("Зеркально по горизонтали"), QStringLiteral("arrow.left.and.right"),
                [workspace] { workspace->setFlipHorizontal(!workspace->flipHorizontal()); });
    addMenuItem(menu, QStringLiteral("Зеркально по вертикали"), QStringLiteral("arrow.up.and.down"),
                [workspace] { workspace->setFlipVertical(!workspace->flipVertical()); });
    addMenuItem(menu, QStringLiteral("Сбросить вид"), QStringLiteral("arrow.counterclockwise"),
                [workspace] { workspace->resetView(); });
}

}  // namespace varnholt
