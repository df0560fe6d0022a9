#pragma once
// The right column's layer list while the review is closed: the mask import's progress and
// warnings, the contour stack's section, the way back to the doctor's contour, the signal
// section with the mask section, and the atlas group with the manual pose. Every control
// changes the stage's request or its own state; the list follows the stage's signals.
#include <QWidget>

namespace varnholt {

class FieldStage;

class FieldLayerList final : public QWidget {
    Q_OBJECT

public:
    /// `stage` must outlive the list.
    explicit FieldLayerList(FieldStage& stage, QWidget* parent = nullptr);

private:
    FieldStage& stage_;
};

}  // namespace varnholt
