#include "field/field_scene_fixtures.h"

#include <memory>
#include <optional>

#include "scene/scene_camera.h"

namespace varnholt {

namespace {

// The field spans at most ±0.32 m about the origin at the largest zoom.
constexpr float kNearPlane = 0.01f;
constexpr float kFarPlane = 10;

void addLight(scene::Entity& content, const char* name, scene::DirectionalLight light, const QQuaternion& orientation) {
    auto entity = std::make_unique<scene::Entity>(name);
    entity->setLight(light);
    entity->transform().rotation = orientation;
    content.addChild(std::move(entity));
}

}  // namespace

void addFieldSceneFixtures(scene::Entity& content) {
    if (content.find(kFieldCameraName)) return;

    auto camera = std::make_unique<scene::Entity>(kFieldCameraName);
    camera->setCamera(scene::PerspectiveCamera{kFieldCameraFieldOfView, kNearPlane, kFarPlane});
    const QVector3D eye(0, 0, kFieldCameraDistance);
    camera->transform().translation = eye;
    camera->transform().rotation = scene::lookAtRotation(eye, {0, 0, 0}, {0, 1, 0});
    content.addChild(std::move(camera));

    addLight(
        content, kFieldKeyLightName,
        scene::DirectionalLight{kFieldKeyLightLux, scene::ShadowSettings{kFieldShadowDistance, kFieldShadowDepthBias}},
        kFieldKeyLightOrientation);
    addLight(content, kFieldFillLightName, scene::DirectionalLight{kFieldFillLightLux, std::nullopt},
             kFieldFillLightOrientation);
    addLight(content, kFieldRimLightName, scene::DirectionalLight{kFieldRimLightLux, std::nullopt},
             kFieldRimLightOrientation);
}

}  // namespace varnholt
