#pragma once
// The strip of reconstruction controls above the panels in MPR and 3D: back to 2D, open the
// 3D field, the MPR projection with slab thickness, tilt and rotation of the oblique
// planes, or the 3D threshold and density; reset; the volume's geometry notes; an activity
// indicator while a volume is built or rendered.
//
// Every control is bound straight to a workspace field. A changed projection, and a changed
// value of a slider row while the row is shown, ask the workspace for a render, which the
// workspace debounces; a drag therefore asks many times and renders once it rests.
#include <QMetaObject>
#include <QWidget>

#include <vector>

#include "panels/dicom_adjustment.h"
#include "workspace/dicom_workspace.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QToolButton;

namespace varnholt {

class CorvasseButton;

/// The slider rows of the bar.
enum class DICOMReconstructionRow { slab, pitch, yaw, threshold, opacity };

/// The rows shown, left to right: MPR shows "Слой" only with a slab projection, then
/// "Наклон" and "Поворот"; 3D shows "Порог" and "Плотность"; other modes none.
std::vector<DICOMReconstructionRow> reconstructionRows(DICOMViewMode mode, DICOMProjection projection);

/// Title, range and format of a row.
struct DICOMReconstructionRowSpec {
    const char* title;
    DICOMAdjustmentRange range;
    const char* format;
};
DICOMReconstructionRowSpec reconstructionRowSpec(DICOMReconstructionRow row);

/// The row's workspace field.
double reconstructionValue(const DICOMWorkspace& workspace, DICOMReconstructionRow row);
void setReconstructionValue(DICOMWorkspace& workspace, DICOMReconstructionRow row, double value);

/// "Сброс": oblique angles, projection and the 3D turn, density and threshold back to the
/// workspace's start values (the slab thickness stays), the active pane's view reset, and
/// the crosshair to the centre of the volume's box when there is a volume.
void resetReconstruction(DICOMWorkspace& workspace);

class DICOMReconstructionBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 34;

    explicit DICOMReconstructionBar(DICOMWorkspace* workspace, QWidget* parent = nullptr);
    ~DICOMReconstructionBar() override;

    CorvasseButton* originalButton() const { return original_; }
    CorvasseButton* fieldButton() const { return field_; }
    CorvasseButton* resetButton() const { return reset_; }
    QComboBox* projectionPicker() const { return projection_; }
    DICOMAdjustment* adjustment(DICOMReconstructionRow row) const;
    QLabel* volumeNote() const { return volumeNote_; }
    QToolButton* notesMenu() const { return notes_; }
    QProgressBar* activity() const { return activity_; }

private:
    /// Shows the workspace's current values and the items its state calls for.
    void refresh();
    /// The workspace changed `row`'s field: a shown row renders anew.
    void rowValueChanged(DICOMReconstructionRow row);
    bool shown() const;

    DICOMWorkspace* workspace_;
    CorvasseButton* original_;
    CorvasseButton* field_;
    QComboBox* projection_;
    std::vector<std::pair<DICOMReconstructionRow, DICOMAdjustment*>> rows_;
    QLabel* volumeNote_;
    CorvasseButton* reset_;
    QToolButton* notes_;
    QProgressBar* activity_;
    std::vector<std::string> shownNotes_;
};

}  // namespace varnholt
