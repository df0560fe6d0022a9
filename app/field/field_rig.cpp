#include "field/field_rig.h"

namespace varnholt {

FieldRig::FieldRig() : content_(std::make_unique<scene::Entity>()) {
    root_ = &content_->addChild(std::make_unique<scene::Entity>("root"));
    objects_ = &root_->addChild(std::make_unique<scene::Entity>("objects"));
    probe_ = &root_->addChild(std::make_unique<scene::Entity>("probe"));
    shaft_ = &probe_->addChild(std::make_unique<scene::Entity>("shaft"));
}

void FieldRig::position(FieldQuaternion, float, std::optional<SurgicalTool> tool, FieldVector) { tool_ = tool; }

std::shared_ptr<const scene::SceneMesh> FieldRig::resource(const FieldPart&, const FieldLayer&, const FieldSettings&) {
    return nullptr;
}

std::shared_ptr<const scene::SceneTexture> FieldRig::grain(std::string_view) { return nullptr; }

void FieldRig::display(const FieldSnapshot&, const FieldSettings&) {}

void FieldRig::addContour(const MRIFinding&, const FieldSettings&, scene::Entity&) {}

}  // namespace varnholt
