#pragma once
// The strip of the probe action under the field's bottom bar: the instrument shown at the
// tip, "В центр", "Поле у кончика", the tip's depth towards the back, "В MPR", the tip's
// LPS position and signal, and the mask label under the tip. A tip outside the MRI is no
// error: the read-out says so and the two buttons that would hand it on are disabled.
// Hidden (outside the probe action) it does not follow the stage; shown, it reads it anew.
#include <QWidget>

class QComboBox;
class QLabel;

namespace varnholt {

class CorvasseButton;
class FieldStage;
class ModelSlider;

class FieldProbeStrip final : public QWidget {
    Q_OBJECT

public:
    explicit FieldProbeStrip(FieldStage& stage, QWidget* parent = nullptr);

    QComboBox* toolPicker() const { return tool_; }
    CorvasseButton* centreButton() const { return centre_; }
    CorvasseButton* focusTipButton() const { return focusTip_; }
    ModelSlider* depthSlider() const { return depth_; }
    QLabel* depthText() const { return depthText_; }
    CorvasseButton* mprButton() const { return mpr_; }
    QLabel* readout() const { return readout_; }
    QLabel* tipLabel() const { return tipLabel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    FieldStage& stage_;
    QComboBox* tool_;
    CorvasseButton* centre_;
    CorvasseButton* focusTip_;
    ModelSlider* depth_;
    QLabel* depthText_;
    CorvasseButton* mpr_;
    QLabel* readout_;
    QLabel* tipLabel_;
};

}  // namespace varnholt
