#include "scene/surgical_tool_model.h"

#include <QQuaternion>
#include <QVector3D>

#include "scene/scene_primitives.h"

namespace varnholt::scene {

namespace {

/// 90° about +x: turns a cylinder's y axis onto +z.
const QQuaternion kAlongZ(0.7071068f, 0.70710677f, 0, 0);

PbrMaterial steel(const QVector3D& colour, float roughness) {
    PbrMaterial material;
    material.tint = colour;
    material.roughness = roughness;
    material.metallic = 1;
    return material;
}
PbrMaterial lightSteel() { return steel({0.7f, 0.7f, 0.7f}, 0.22f); }
PbrMaterial darkSteel() { return steel({0.2f, 0.2f, 0.2f}, 0.55f); }

Transform placed(const QVector3D& translation, const QQuaternion& rotation = {}) {
    Transform transform;
    transform.translation = translation;
    transform.rotation = rotation;
    return transform;
}

std::unique_ptr<Entity> part(std::shared_ptr<const SceneMesh> mesh, SceneMaterial material, Transform transform) {
    auto entity = std::make_unique<Entity>();
    entity->setModel(Model{std::move(mesh), std::move(material)});
    entity->setTransform(transform);
    return entity;
}

void addTip(Entity& tool, SurgicalTool kind) {
    switch (kind) {
        case SurgicalTool::kerrison:
        case SurgicalTool::pituitary:
        case SurgicalTool::bipolar:
        case SurgicalTool::suture:
            for (const float x : {-0.001f, 0.001f})
                tool.addChild(part(makeBox("jaw", 0.001f, 0.001f, 0.012f), lightSteel(), placed({x, 0, 0.003f})));
            return;
        case SurgicalTool::scalpel:
            tool.addChild(part(makeBox("blade", 0.003f, 0.0004f, 0.009f), lightSteel(), placed({0, 0, 0.002f})));
            return;
        case SurgicalTool::drill:
            tool.addChild(part(makeSphere("tip", 0.002f), lightSteel(), {}));
            return;
        case SurgicalTool::pointer:
        case SurgicalTool::retractor:
        case SurgicalTool::microscope:
        case SurgicalTool::probe:
        case SurgicalTool::suction:
        case SurgicalTool::cottonoid:
            tool.addChild(part(makeSphere("tip", 0.0014f), lightSteel(), {}));
            return;
    }
}

}  // namespace

std::unique_ptr<Entity> makeToolModel(SurgicalTool kind) {
    auto tool = std::make_unique<Entity>(std::string(rawValue(kind)));
    tool->addChild(part(makeCylinder("shaft", 0.09f, 0.0012f), lightSteel(), placed({0, 0, 0.047f}, kAlongZ)));
    tool->addChild(part(makeCylinder("handle", 0.045f, 0.004f), darkSteel(), placed({0, 0, 0.11f}, kAlongZ)));
    addTip(*tool, kind);
    return tool;
}

}  // namespace varnholt::scene
