#include "scene/scene_shadow_map.h"

#include <QOpenGLContext>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnholt::scene {

namespace {

/// A box in the light's view space.
struct Box {
    QVector3D minimum{INFINITY, INFINITY, INFINITY};
    QVector3D maximum{-INFINITY, -INFINITY, -INFINITY};

    void add(const QVector3D& point) {
        for (int axis = 0; axis < 3; ++axis) {
            minimum[axis] = std::min(minimum[axis], point[axis]);
            maximum[axis] = std::max(maximum[axis], point[axis]);
        }
    }
};

}  // namespace

std::optional<ShadowProjection> shadowProjection(const QVector3D& direction, const ShadowSettings& settings,
                                                 const PlacedCamera& camera, float aspect, const Bounds& sceneBounds,
                                                 int size) {
    const float nearest = camera.camera.nearPlane;
    const float farthest = std::min(camera.camera.farPlane, settings.maximumDistance);
    if (!(farthest > nearest) || !(aspect > 0) || size <= 0) return std::nullopt;

    QMatrix4x4 lightView;
    const QVector3D up = std::fabs(direction.y()) < 0.99f ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0);
    lightView.lookAt(QVector3D(0, 0, 0), direction, up);

    // The slice of the view frustum the shadow covers.
    Box covered;
    const float halfHeight = std::tan(camera.camera.verticalFieldOfView * std::numbers::pi_v<float> / 360);
    for (const float distance : {nearest, farthest})
        for (const float x : {-1.0f, 1.0f})
            for (const float y : {-1.0f, 1.0f}) {
                const QVector3D local(x * halfHeight * aspect * distance, y * halfHeight * distance, -distance);
                covered.add(lightView.map(camera.world.map(local)));
            }
    Box scene;
    for (int corner = 0; corner < 8; ++corner)
        scene.add(lightView.map(QVector3D(corner & 1 ? sceneBounds.maximum.x() : sceneBounds.minimum.x(),
                                          corner & 2 ? sceneBounds.maximum.y() : sceneBounds.minimum.y(),
                                          corner & 4 ? sceneBounds.maximum.z() : sceneBounds.minimum.z())));

    // Across the light: where both the covered view and the scene are. Along it: the whole
    // scene, since anything of it between the light and the view may cast a shadow.
    const float left = std::max(covered.minimum.x(), scene.minimum.x());
    const float right = std::min(covered.maximum.x(), scene.maximum.x());
    const float bottom = std::max(covered.minimum.y(), scene.minimum.y());
    const float top = std::min(covered.maximum.y(), scene.maximum.y());
    if (!(right > left) || !(top > bottom)) return std::nullopt;
    const float margin = std::max(scene.maximum.z() - scene.minimum.z(), 1e-4f) * 0.01f;
    const float nearPlane = -scene.maximum.z() - margin;  // view space looks down −z
    const float farPlane = -scene.minimum.z() + margin;

    QMatrix4x4 projection;
    projection.ortho(left, right, bottom, top, nearPlane, farPlane);
    return ShadowProjection{projection * lightView, std::max(right - left, top - bottom) / float(size),
                            farPlane - nearPlane};
}

ShadowMap::ShadowMap(int size) : gl_(QOpenGLContext::currentContext()->extraFunctions()), size_(size) {
    gl_->glGenTextures(1, &texture_);
    gl_->glBindTexture(GL_TEXTURE_2D, texture_);
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                      nullptr);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl_->glBindTexture(GL_TEXTURE_2D, 0);

    gl_->glGenFramebuffers(1, &framebuffer_);
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    gl_->glDrawBuffers(1, &none);
    gl_->glReadBuffer(GL_NONE);
}

ShadowMap::~ShadowMap() {
    gl_->glDeleteFramebuffers(1, &framebuffer_);
    gl_->glDeleteTextures(1, &texture_);
}

void ShadowMap::beginDrawing() {
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_->glViewport(0, 0, size_, size_);
    gl_->glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace varnholt::scene
