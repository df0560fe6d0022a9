#include "field/field_rig.h"

#include <QQuaternion>

#include "field/field_color.h"
#include "field/field_scene_values.h"
#include "scene/scene_primitives.h"
#include "scene/surgical_tool_model.h"

namespace varnholt {

namespace {

constexpr float kProbeTipRadius = 0.00155f;  // metres
/// 0.72 rad about (−0.5, 0.8660254, 0): the tool leans away from the viewer and to the side.
const QQuaternion kShaftOrientation(0.93589681f, -0.17613712f, 0.30507845f, 0);

scene::Model probeTip() {
    scene::UnlitMaterial material;
    material.color = sceneColor(kSystemMint);
    return {scene::makeSphere("probe", kProbeTipRadius), material};
}

}  // namespace

FieldRig::FieldRig() : content_(std::make_unique<scene::Entity>()) {
    root_ = &content_->addChild(std::make_unique<scene::Entity>("root"));
    objects_ = &root_->addChild(std::make_unique<scene::Entity>("objects"));
    probe_ = &root_->addChild(std::make_unique<scene::Entity>("probe"));
    probe_->setModel(probeTip());
    shaft_ = &probe_->addChild(std::make_unique<scene::Entity>("shaft"));
    shaft_->transform().rotation = kShaftOrientation;
}

void FieldRig::position(FieldQuaternion orientation, float scale, std::optional<SurgicalTool> tool, FieldVector point) {
    root_->transform().rotation = QQuaternion(orientation.w, orientation.x, orientation.y, orientation.z);
    root_->transform().scale = QVector3D(scale, scale, scale);
    probe_->setEnabled(tool.has_value());
    probe_->transform().translation = scenePoint(point);
    if (!tool || tool == tool_) return;
    tool_ = tool;
    shaft_->removeAllChildren();
    shaft_->addChild(scene::makeToolModel(*tool));
}

}  // namespace varnholt
