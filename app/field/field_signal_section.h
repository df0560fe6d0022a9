#pragma once
// The signal section of the field's layer list in the MRI scopes: the switch row of the
// intensity iso-surface, its threshold over the preparation's intensity range (usable
// while the surface is switched on), the preparation's warning, and the mask section
// under a divider while the preparation has a mask.
#include <QWidget>

class QLabel;

namespace varnholt {

class FieldLayerRow;
class FieldMaskSection;
class FieldSliderRow;
class FieldStage;

class FieldSignalSection final : public QWidget {
    Q_OBJECT

public:
    /// `stage` must outlive the section.
    explicit FieldSignalSection(FieldStage& stage, QWidget* parent = nullptr);

    /// Reads the stage again; a threshold being dragged stays under the pointer.
    void refresh();

    FieldLayerRow* signalRow() const { return signal_; }
    FieldSliderRow* thresholdRow() const { return threshold_; }
    QLabel* prepWarning() const { return warning_; }
    FieldMaskSection* maskSection() const { return mask_; }

private:
    FieldStage& stage_;
    FieldLayerRow* signal_;
    FieldSliderRow* threshold_;
    QLabel* warning_;
    QWidget* maskDivider_;
    FieldMaskSection* mask_;
};

}  // namespace varnholt
