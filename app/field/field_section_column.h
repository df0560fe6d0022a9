#pragma once
// The field's left column, 252 points wide on pine, scrolling: the sagittal preview of the
// centre, the size of the volume, the buttons that move the centre, the radius and mesh
// density of the MRI scopes, and the section: plane, MRI slice, cut, offset, "Центр",
// "Весь объём" and the way back to MPR. Every control reads the stage and calls its
// operations or stores one changed request.
#include <QScrollArea>

class QCheckBox;
class QComboBox;
class QLabel;

namespace varnholt {

class CorvasseButton;
class FieldPreviewImage;
class FieldResolutionPicker;
class FieldSliderRow;
class FieldStage;

class FieldSectionColumn final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kWidth = 252;

    explicit FieldSectionColumn(FieldStage& stage, QWidget* parent = nullptr);

    FieldPreviewImage* preview() const { return preview_; }
    QLabel* volumeSize() const { return volumeSize_; }
    CorvasseButton* lowerDiscButton() const { return lowerDisc_; }
    CorvasseButton* crosshairButton() const { return crosshair_; }
    FieldSliderRow* radiusRow() const { return radius_; }
    FieldResolutionPicker* resolutionPicker() const { return resolution_; }
    QComboBox* planePicker() const { return plane_; }
    QCheckBox* sliceToggle() const { return slice_; }
    QCheckBox* cutToggle() const { return cut_; }
    FieldSliderRow* depthRow() const { return depth_; }
    CorvasseButton* centreButton() const { return centre_; }
    CorvasseButton* wholeVolumeButton() const { return wholeVolume_; }
    CorvasseButton* mprButton() const { return mpr_; }
    QLabel* note() const { return note_; }
    QLabel* volumeNote() const { return volumeNote_; }

private:
    void refresh();

    FieldStage& stage_;
    FieldPreviewImage* preview_;
    QLabel* volumeSize_;
    CorvasseButton* lowerDisc_;
    CorvasseButton* crosshair_;
    FieldSliderRow* radius_;
    FieldResolutionPicker* resolution_;
    QComboBox* plane_;
    QCheckBox* slice_;
    QCheckBox* cut_;
    FieldSliderRow* depth_;
    CorvasseButton* centre_;
    CorvasseButton* wholeVolume_;
    CorvasseButton* mpr_;
    QLabel* note_;
    QLabel* volumeNote_;
};

}  // namespace varnholt
