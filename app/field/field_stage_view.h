#pragma once
// The field stage on screen: the top bar with the field toolbar, the left column of
// section controls, the 3D scene, and the bottom bar with the zoom, the status and, in the
// probe action, the probe strip.
#include <QWidget>

namespace varnholt {

class FieldStage;

class FieldStageView final : public QWidget {
    Q_OBJECT

public:
    /// The view of `stage`, which must outlive it.
    explicit FieldStageView(FieldStage& stage, QWidget* parent = nullptr);

    FieldStage& stage() const { return stage_; }

private:
    FieldStage& stage_;
};

}  // namespace varnholt
