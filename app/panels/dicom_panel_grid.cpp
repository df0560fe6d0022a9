/*
 * Keeps the set of panel widgets in step with the workspace. Workspace signals lead to refresh,
 * which asks panelGridShape for the count and grid, trims or extends panels_ at its end, and then
 * sets the layout and visibility. A new study generation goes through rebuild, which empties the
 * list before the same refresh fills it again.
 */
#include "panels/dicom_panel_grid.h"

#include <QPalette>
#include <QVBoxLayout>

#include "panels/dicom_panel.h"
#include "panels/dicom_panel_layout.h"
#include "panels/dicom_reconstruction_bar.h"

namespace varnholt {

DICOMPanelGridShape panelGridShape(const DICOMWorkspace& workspace) {
    DICOMPanelGridShape shape;
    switch (workspace.mode()) {
        case DICOMViewMode::original:
        case DICOMViewMode::volume:
            break;
        case DICOMViewMode::mpr:
            shape = {3, 3, 1};
            break;
        case DICOMViewMode::compare:
            shape = {workspace.panelCount(), workspace.columns(), workspace.rows()};
            break;
    }
    // The count is left alone: four compare panels in a 2 × 2 grid remain four panels, now in a 1
    // × 1 grid.
    if (workspace.maximized()) shape.columns = shape.rows = 1;
    return shape;
}

// layout_ is built on cells_, so cells_ must stay declared before it in the class.
DICOMPanels::DICOMPanels(DICOMWorkspace* workspace, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      bar_(new DICOMReconstructionBar(workspace, this)),
      cells_(new QWidget(this)),
      layout_(new DICOMPanelLayout(cells_)),
      generation_(workspace->studyGeneration()) {
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Without this the widget would not paint the black window colour set in its palette.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar_);
    // The stretch of 1 hands the cells the height that the bar does not take.
    column->addWidget(cells_, 1);
    for (auto signal :
         {&DICOMWorkspace::modeChanged, &DICOMWorkspace::maximizedChanged, &DICOMWorkspace::activePanelChanged,
          &DICOMWorkspace::columnsChanged, &DICOMWorkspace::rowsChanged, &DICOMWorkspace::panesChanged})
        connect(workspace_, signal, this, &DICOMPanels::refresh);
    connect(workspace_, &DICOMWorkspace::studyGenerationChanged, this, &DICOMPanels::rebuild);
    refresh();
}

DICOMPanels::~DICOMPanels() = default;

void DICOMPanels::rebuild() {
    // A signal that brings the same generation leaves the panels, and the state they hold, in
    // place.
    if (workspace_->studyGeneration() == generation_) return;
    generation_ = workspace_->studyGeneration();
    while (!panels_.empty()) {
        removePanel(panels_.back());
        panels_.pop_back();
    }
    refresh();
}

void DICOMPanels::removePanel(DICOMPanel* panel) {
    // The widget lives on until the event loop deletes it, so it leaves the layout and the screen
    // now. The caller still has to take the pointer out of panels_.
    layout_->removeWidget(panel);
    panel->hide();
    // The change that removes a panel may come from that panel's own button.
    panel->deleteLater();
}

void DICOMPanels::refresh() {
    const DICOMPanelGridShape shape = panelGridShape(*workspace_);
    // Trimming from the back keeps a panel's position in the list equal to its index: going from
    // four panels to three drops index 3.
    while (static_cast<int>(panels_.size()) > shape.count) {
        removePanel(panels_.back());
        panels_.pop_back();
    }
    while (static_cast<int>(panels_.size()) < shape.count) {
        auto* panel = new DICOMPanel(workspace_, static_cast<int>(panels_.size()), cells_);
        layout_->addWidget(panel);
        panels_.push_back(panel);
    }
    layout_->setGrid(shape.columns, shape.rows);
    bar_->setVisible(workspace_->mode() == DICOMViewMode::mpr || workspace_->mode() == DICOMViewMode::volume);
    const bool maximized = workspace_->maximized();
    for (DICOMPanel* panel : panels_) panel->setVisible(!maximized || panel->index() == workspace_->activePanel());
}

}  // namespace varnholt
