/*
 * Shows the practice field in a 3D scene view and turns a tap on the training target into a
 * contact reported to the model. The constructor builds the field and a fixed camera, hands both
 * to the view and keeps a pointer to the field's root. Session and optics changes lead to
 * refresh(), which updates the field in place from a FieldState. Taps go through tap() to
 * demoTarget().
 */
#include "practice/operative_view.h"

#include <QVBoxLayout>

#include "practice/field_factory.h"
#include "practice/practice_model.h"
#include "scene/scene_view.h"

namespace varnholt {

namespace {

constexpr std::string_view kPreviewCameraName = "previewCamera";
constexpr float kPreviewFieldOfView = 42;
// The eye is 0.56 from the origin on the z axis. With 42 taken as degrees, the plane z = 0 shows
// about 2 * 0.56 * tan(21°) = 0.43 of height.
const QVector3D kPreviewEye(0, 0, 0.56f);

std::unique_ptr<scene::Entity> previewCamera() {
    auto camera = std::make_unique<scene::Entity>(std::string(kPreviewCameraName));
    camera->setCamera(scene::PerspectiveCamera{.verticalFieldOfView = kPreviewFieldOfView});
    camera->transform().translation = kPreviewEye;
    camera->transform().rotation = scene::lookAtRotation(kPreviewEye, {0, 0, 0}, {0, 1, 0});
    return camera;
}

}  // namespace

OperativeView::OperativeView(PracticeModel& model, QWidget* parent)
    : QWidget(parent), model_(model), view_(new scene::SceneView(this)) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    // The camera stands beside the root, so zooming and shifting the field leave it still.
    auto content = std::make_unique<scene::Entity>();
    // The view owns the content after setContent(), so root_ is a borrowed pointer, valid only
    // while the view keeps this content.
    root_ = &content->addChild(FieldFactory::make(model_, true));
    content->addChild(previewCamera());
    view_->setContent(std::move(content));

    connect(&model_, &PracticeModel::sessionChanged, this, &OperativeView::refresh);
    connect(&model_, &PracticeModel::opticsChanged, this, &OperativeView::refresh);
    connect(view_, &scene::SceneView::tapped, this, &OperativeView::tap);
    refresh();
}

void OperativeView::refresh() {
    FieldFactory::update(*root_, fieldState(model_));
    // Zoom counts only under the microscope: a zoom of 4 scales the root by 4 with it and by 1
    // without. The focus shift below applies in both cases.
    const float scale = model_.session().microscope ? float(model_.zoom()) : 1.0f;
    root_->transform().scale = {scale, scale, scale};
    root_->transform().translation = {float(model_.focusX()), float(model_.focusY()), 0};
    view_->requestRedraw();
}

void OperativeView::tap(QPointF viewPoint) {
    const auto hit = view_->pickAt(viewPoint, scene::PickTarget::collisionShapes);
    // A miss, or a hit on another entity, is ignored.
    if (hit && hit->entity->name() == kTrainingTargetName) demoTarget();
}

void OperativeView::demoTarget() {
    const TrainingStage& stage = model_.session().current();
    // The tool is moved to the target before the contact is reported. If the field has no such
    // entity the move is skipped, but the contact still goes to the model.
    if (scene::Entity* tool = root_->find(kVirtualToolName))
        tool->transform().translation = {stage.position.x, stage.position.y, stage.position.z};
    model_.contact(QString::fromUtf8(stage.target.data(), qsizetype(stage.target.size())), stage.position);
}

}  // namespace varnholt
