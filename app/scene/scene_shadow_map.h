#pragma once
// The one shadow map of a frame: an orthographic depth image seen from the directional
// light that asks for shadows, covering what the camera sees from its near plane out to the
// light's maximum distance, clipped to where the scene has anything.
#include <QMatrix4x4>
#include <QOpenGLExtraFunctions>
#include <optional>

#include "scene/scene_draw_list.h"

namespace varnholt::scene {

struct ShadowProjection {
    QMatrix4x4 matrix;     ///< world space to the shadow map's clip space
    float texelSize = 0;   ///< world length of one texel across the map
    float depthRange = 0;  ///< world length that the map's depths 0…1 span
};

/// The projection of a light shining along `direction` (unit length) for a camera with a
/// view of `aspect` = width / height, over a scene inside `sceneBounds` (world space), for
/// a map of `size` × `size` texels. Nothing when the covered part of the view holds
/// nothing of the scene.
std::optional<ShadowProjection> shadowProjection(const QVector3D& direction, const ShadowSettings& settings,
                                                 const PlacedCamera& camera, float aspect, const Bounds& sceneBounds,
                                                 int size);

/// The depth texture (compared on sampling, for sampler2DShadow) and its framebuffer. Made
/// and destroyed with the renderer's context current.
class ShadowMap {
public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    int size() const { return size_; }
    GLuint texture() const { return texture_; }
    /// Binds the framebuffer and its viewport and clears the depths.
    void beginDrawing();

private:
    QOpenGLExtraFunctions* gl_;
    int size_;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
};

}  // namespace varnholt::scene
