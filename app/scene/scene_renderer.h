#pragma once
// Draws one frame of a scene with OpenGL 3.3 core: the shadow map of the directional light
// that asks for one, the opaque models with depth writes, then the transparent models back
// to front without depth writes. Faces are not culled; a back face shades with its normal
// flipped. Made, used and destroyed with the same context current.
#include <QColor>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QSize>
#include <memory>

#include "scene/scene_draw_list.h"
#include "scene/scene_gpu_cache.h"
#include "scene/scene_shadow_map.h"

namespace varnholt::scene {

class SceneRenderer {
public:
    SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Clears the framebuffer `target` (`pixels` in size) to `clear` and draws `content`
    /// (null: nothing) through its camera; without a camera only the clear colour is left.
    void render(const Entity* content, GLuint target, const QSize& pixels, const QColor& clear);

private:
    void drawShadowMap(const SceneFrame& frame, const QMatrix4x4& shadowMatrix);
    void draw(const DrawItem& item, bool blended);

    QOpenGLExtraFunctions* gl_;
    QOpenGLShaderProgram surface_;
    QOpenGLShaderProgram depth_;
    bool ready_ = false;
    SceneGpuCache cache_;
    std::unique_ptr<ShadowMap> shadowMap_;
};

}  // namespace varnholt::scene
