#pragma once
// The section of the field's layer list for the lofted stack of the doctor's contours the
// field was opened with: the count of its slices, its span and largest step with the
// legend of the scene's colours, the focus on the whole stack, the switch rows of the
// source contours and the surface between them (outside the atlas scope), and one
// contour picked by its slice with its area, its plane in the field and its point in MPR.
#include <QWidget>

class QComboBox;
class QLabel;

namespace varnholt {

class CorvasseButton;
class FieldLayerRow;
class FieldStage;
class SymbolLabel;
struct DICOMVector;
struct DICOMVolume;
struct MRIContourStack;

/// The source slice of a point, counted from 1 along the volume's third axis: its nearest
/// slice (DICOMVolume::nearestSlice) plus 1, so 0 or slices + 1 for a point beyond the volume.
int fieldSliceNumber(const DICOMVolume& volume, const DICOMVector& point);

class FieldContourSection final : public QWidget {
    Q_OBJECT

public:
    /// `stage` must outlive the section and have a stack among its inputs.
    explicit FieldContourSection(FieldStage& stage, QWidget* parent = nullptr);

    /// Reads the stage again.
    void refresh();

    SymbolLabel* headline() const { return headline_; }
    QLabel* span() const { return span_; }
    QLabel* legend() const { return legend_; }
    CorvasseButton* wholeStackButton() const { return wholeStack_; }
    FieldLayerRow* outlinesRow() const { return outlines_; }
    FieldLayerRow* bridgeRow() const { return bridge_; }
    QComboBox* contourPicker() const { return picker_; }
    QLabel* readOut() const { return readOut_; }
    CorvasseButton* sectionButton() const { return section_; }
    CorvasseButton* mprButton() const { return mpr_; }

private:
    const MRIContourStack& stack() const;

    FieldStage& stage_;
    SymbolLabel* headline_;
    QLabel* span_;
    QLabel* legend_;
    CorvasseButton* wholeStack_;
    FieldLayerRow* outlines_;
    FieldLayerRow* bridge_;
    QComboBox* picker_;
    QLabel* readOut_;
    CorvasseButton* section_;
    CorvasseButton* mpr_;
};

}  // namespace varnholt
