#pragma once
// The operative field on the practice screen: the field's scene seen through a fixed
// preview camera, zoomed by the microscope and shifted by the field offsets of the model,
// redrawn on every change of the model. A tap on the target marker touches the current
// stage's target with the instrument.
#include <QPointF>
#include <QWidget>

namespace varnholt {

class PracticeModel;

namespace scene {
class Entity;
class SceneView;
}  // namespace scene

class OperativeView final : public QWidget {
    Q_OBJECT

public:
    /// Builds the field at once (reading the anatomy from the program's resources);
    /// `model` must outlive the view.
    explicit OperativeView(PracticeModel& model, QWidget* parent = nullptr);

private:
    void refresh();
    void tap(QPointF viewPoint);
    /// Moves the instrument to the current stage's target and makes the contact there.
    void demoTarget();

    PracticeModel& model_;
    scene::SceneView* view_;
    scene::Entity* root_ = nullptr;  ///< "fieldRoot", owned by the view's content
};

}  // namespace varnholt
