#pragma once
// The image area of the DICOM screen: the panels the view mode calls for, on black.
// 2D and 3D show one panel, MPR its three planes side by side, the compare mode one panel
// per pane in the workspace's rows × columns; in MPR and 3D the reconstruction bar sits
// above the panels. Maximised, every panel gets the whole area
// and only the active one is shown; the others stay alive, laid out and hidden (not
// painted, not hit, invisible to accessibility), so their canvases keep their state.
//
// Panels are identified by index: a mode change keeps the panels below the new count and
// adds or removes the rest. A new study (a new study generation) builds every panel anew.
#include <QUuid>
#include <QWidget>

#include <vector>

#include "workspace/dicom_workspace.h"

namespace varnholt {

class DICOMPanel;
class DICOMPanelLayout;
class DICOMReconstructionBar;

/// Panels shown and the grid they are placed in.
struct DICOMPanelGridShape {
    int count = 1;
    int columns = 1;
    int rows = 1;
    friend bool operator==(const DICOMPanelGridShape&, const DICOMPanelGridShape&) = default;
};

/// The shape the workspace asks for: 1 × 1 in 2D and 3D, 3 × 1 in MPR, the workspace's grid
/// with one panel per pane in compare; maximised, every mode uses 1 × 1 for the same count.
DICOMPanelGridShape panelGridShape(const DICOMWorkspace& workspace);

class DICOMPanels final : public QWidget {
    Q_OBJECT

public:
    explicit DICOMPanels(DICOMWorkspace* workspace, QWidget* parent = nullptr);
    ~DICOMPanels() override;

    /// The panels in index order (hidden ones included).
    const std::vector<DICOMPanel*>& panels() const { return panels_; }
    DICOMPanelLayout* panelLayout() const { return layout_; }
    /// The area the panels are laid out in, below the reconstruction bar.
    QWidget* panelArea() const { return cells_; }
    /// The reconstruction bar, shown in MPR and 3D.
    DICOMReconstructionBar* reconstructionBar() const { return bar_; }
    /// The study generation the panels were built for.
    const QUuid& generation() const { return generation_; }

private:
    /// Brings the panel set, the grid and the visibility in line with the workspace.
    void refresh();
    /// Drops every panel; the next refresh builds them anew.
    void rebuild();
    void removePanel(DICOMPanel* panel);

    DICOMWorkspace* workspace_;
    DICOMReconstructionBar* bar_;
    QWidget* cells_;
    DICOMPanelLayout* layout_;
    std::vector<DICOMPanel*> panels_;
    QUuid generation_;
};

}  // namespace varnholt
