#pragma once
// The title bar of the DICOM screen. From left to right: the program's mark; one row that
// scrolls sideways and carries every command (the source splits "Архив", "Открыть",
// "Диск и USB", "Загрузить" and "Сохранить"; the viewing, manipulation and
// reconstruction groups; the "Поле", "Кабинет", "В карту" and "Справка" tiles); and two
// fixed tiles at the right end, full screen and back.
//
// The bar keeps no state of its own: every control reads the workspace or calls one of
// its operations, or calls one hook of the screen (a sheet to present, a section to go
// to). Menus are built each time they open, from the workspace as it is then. Controls
// that cannot be used are dimmed: the tool groups while no series is loaded; the save
// split and the field and attach tiles while the active pane shows no frame or the
// workspace is busy (toolbar_rules.h). The bar is always drawn in the dark scheme.
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "workspace/dicom_mouse_tool.h"
#include "workspace/dicom_pane_watch.h"

class QHBoxLayout;
class QMenu;
class QScrollArea;

namespace varnholt {

class DICOMToolbarDropdown;
class DICOMToolbarHover;
class DICOMToolbarTile;
class DICOMWorkspace;

/// What the bar asks of the screen and the program around it. A hook left empty makes
/// its control do nothing.
struct DICOMToolbarHooks {
    std::function<void()> showArchive;          // the study list sheet
    std::function<void()> showPACS;             // the PACS search sheet
    std::function<void()> showRecommendations;  // the evidence sheet of the training stages
    std::function<void()> linkCase;             // the sheet that saves the study into a case card
    std::function<void()> showHelp;             // the help sheet
    std::function<void()> showWindow;           // the window editor sheet
    std::function<void()> exportPNG;            // the active image as PNG, with the save dialog
    std::function<void()> openCabinet;          // the cabinet section
    std::function<void()> openPatients;         // the patient cases section
    std::function<void()> openNifti;            // the teaching NIfTI view in place of the DICOM screen
    std::function<void()> exitViewer;           // back to the previous section
    std::function<void()> toggleFullScreen;     // the window into or out of full screen
    /// Makes the grid picker shown under "Панели"; the picker calls `dismiss` once a
    /// layout is chosen.
    std::function<QWidget*(QWidget* parent, std::function<void()> dismiss)> gridPicker;
};

class DICOMToolbar final : public QWidget {
    Q_OBJECT

public:
    /// The bar over `workspace`, which must outlive it.
    DICOMToolbar(DICOMWorkspace* workspace, DICOMToolbarHooks hooks, QWidget* parent = nullptr);
    ~DICOMToolbar() override;

    /// The hover key of the control under the pointer, for the status line.
    DICOMToolbarHover* hover() const { return hover_; }

    /// The scrolling row of commands.
    QScrollArea* toolRow() const { return row_; }
    /// The grid picker while it is shown, else null.
    QWidget* gridPickerPopup() const { return picker_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // dicom_toolbar.cpp: the bar, the source splits and their menus
    void buildSources(QHBoxLayout* row);
    void fillArchiveMenu(QMenu& menu);
    void fillOpenMenu(QMenu& menu);
    void fillDriveMenu(QMenu& menu);
    void fillDownloadMenu(QMenu& menu);
    void fillSaveMenu(QMenu& menu);
    void refresh();
    void watchActivePane();
    void fitRowHeight();
    /// A split of `glyph` with the caption, help text and cine rules of the bar.
    QWidget* split(const QString& glyph, const QString& caption, std::function<void()> action,
                   std::function<void(QMenu&)> menu, DICOMToolbarTile** tile = nullptr,
                   DICOMToolbarDropdown** dropdown = nullptr);
    DICOMToolbarTile* tile(const QString& glyph, const QString& caption, const QString& help,
                           std::function<void()> action);

    // dicom_toolbar_viewing.cpp
    QWidget* buildViewing();
    void fillLayoutsMenu(QMenu& menu);
    void fillCaptionsMenu(QMenu& menu);
    void showGridPicker();
    void showLightbox(int side);

    // dicom_toolbar_manipulation.cpp
    QWidget* buildManipulation();
    DICOMToolbarTile* toolTile(DICOMMouseTool tool, const QString& caption, const QString& help);
    void fillWindowMenu(QMenu& menu);
    void fillZoomMenu(QMenu& menu);
    void fillMeasurementsMenu(QMenu& menu);
    void fillRotationMenu(QMenu& menu);
    void refreshTools();

    // dicom_toolbar_reconstruction.cpp
    QWidget* buildReconstruction();
    void fillSyncMenu(QMenu& menu);
    void fillCineMenu(QMenu& menu);
    void fillVolumeMenu(QMenu& menu);
    void refreshReconstruction();

    DICOMWorkspace* workspace_;
    DICOMToolbarHooks hooks_;
    DICOMToolbarHover* hover_;
    QScrollArea* row_ = nullptr;
    QWidget* rowContent_ = nullptr;
    QWidget* picker_ = nullptr;
    DICOMPaneWatch paneWatch_;

    QWidget* saveSplit_ = nullptr;
    QWidget* viewing_ = nullptr;
    QWidget* layoutSplit_ = nullptr;
    QWidget* manipulation_ = nullptr;
    QWidget* reconstruction_ = nullptr;
    DICOMToolbarTile* fieldTile_ = nullptr;
    DICOMToolbarTile* attachTile_ = nullptr;
    std::vector<std::pair<DICOMMouseTool, DICOMToolbarTile*>> toolTiles_;
    DICOMToolbarTile* measureTile_ = nullptr;
    QWidget* cineSplit_ = nullptr;
    DICOMToolbarTile* cineTile_ = nullptr;
    DICOMToolbarDropdown* cineDropdown_ = nullptr;
    DICOMToolbarTile* mprTile_ = nullptr;
    QWidget* volumeSplit_ = nullptr;
};

}  // namespace varnholt
