#include "scene/scene_renderer.h"

#include <QOpenGLContext>
#include <QtDebug>
#include <variant>
#include <vector>

#include "scene/scene_light_units.h"
#include "scene/scene_shaders.h"

namespace varnholt::scene {

namespace {

constexpr int kShadowMapSize = 2048;
constexpr int kBaseTextureUnit = 0;
constexpr int kShadowTextureUnit = 1;

/// The lights of a frame as the surface shader takes them.
struct ShaderLights {
    std::vector<QVector3D> directions;
    std::vector<float> directionalStrengths;
    std::vector<QVector3D> omniPositions;
    std::vector<float> omniStrengths;
    std::vector<float> omniRadii;
    float ambient = 0;
    int shadowed = -1;  ///< the directional light with the shadow map, or −1
    ShadowSettings shadow;
};

ShaderLights shaderLights(const std::vector<PlacedLight>& lights) {
    ShaderLights result;
    for (const PlacedLight& placed : lights) {
        if (const auto* directional = std::get_if<DirectionalLight>(&placed.light)) {
            if (int(result.directions.size()) == shaders::kMaxDirectionalLights) continue;
            if (directional->shadow && result.shadowed < 0) {
                result.shadowed = int(result.directions.size());
                result.shadow = *directional->shadow;
            }
            result.directions.push_back(placed.direction);
            result.directionalStrengths.push_back(shaderStrength(*directional));
        } else if (const auto* omni = std::get_if<OmniLight>(&placed.light)) {
            if (int(result.omniPositions.size()) == shaders::kMaxOmniLights) continue;
            const OmniStrength strength = shaderStrength(*omni);
            result.omniPositions.push_back(placed.position);
            result.omniStrengths.push_back(strength.strength);
            result.omniRadii.push_back(strength.falloffRadius);
        } else if (const auto* ambient = std::get_if<AmbientLight>(&placed.light)) {
            result.ambient += shaderStrength(*ambient);
        }
    }
    return result;
}

/// The box around every model of the frame, world space.
Bounds sceneBounds(const SceneFrame& frame) {
    std::optional<Bounds> all;
    for (const auto* items : {&frame.opaque, &frame.transparent})
        for (const DrawItem& item : *items) {
            const Bounds box = worldBounds(item.model->mesh->bounds(), item.world);
            if (!all) {
                all = box;
                continue;
            }
            for (int axis = 0; axis < 3; ++axis) {
                all->minimum[axis] = std::min(all->minimum[axis], box.minimum[axis]);
                all->maximum[axis] = std::max(all->maximum[axis], box.maximum[axis]);
            }
        }
    return all.value_or(Bounds{{1, 1, 1}, {-1, -1, -1}});
}

void setLights(QOpenGLShaderProgram& program, const ShaderLights& lights) {
    program.setUniformValue("ambient", lights.ambient);
    program.setUniformValue("directionalCount", int(lights.directions.size()));
    program.setUniformValueArray("directionalDirection", lights.directions.data(), int(lights.directions.size()));
    program.setUniformValueArray("directionalStrength", lights.directionalStrengths.data(),
                                 int(lights.directionalStrengths.size()), 1);
    program.setUniformValue("omniCount", int(lights.omniPositions.size()));
    program.setUniformValueArray("omniPosition", lights.omniPositions.data(), int(lights.omniPositions.size()));
    program.setUniformValueArray("omniStrength", lights.omniStrengths.data(), int(lights.omniStrengths.size()), 1);
    program.setUniformValueArray("omniRadius", lights.omniRadii.data(), int(lights.omniRadii.size()), 1);
}

bool build(QOpenGLShaderProgram& program, const QByteArray& vertex, const QByteArray& fragment) {
    const bool built = program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) &&
                       program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) && program.link();
    if (!built) qWarning("The scene's shaders did not build: %s", qPrintable(program.log()));
    return built;
}

}  // namespace

SceneRenderer::SceneRenderer() : gl_(QOpenGLContext::currentContext()->extraFunctions()) {
    ready_ = build(surface_, shaders::surfaceVertex(), shaders::surfaceFragment()) &&
             build(depth_, shaders::depthVertex(), shaders::depthFragment());
}

void SceneRenderer::render(const Entity* content, GLuint target, const QSize& pixels, const QColor& clear) {
    cache_.keepOnlyUsedBy(content);
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, target);
    gl_->glViewport(0, 0, pixels.width(), pixels.height());
    gl_->glDepthMask(GL_TRUE);
    // The framebuffer holds premultiplied colour, as the widget's compositing expects.
    const float alpha = clear.alphaF();
    gl_->glClearColor(clear.redF() * alpha, clear.greenF() * alpha, clear.blueF() * alpha, alpha);
    gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready_ || !content || pixels.isEmpty()) return;
    const SceneFrame frame = gatherFrame(*content);
    if (!frame.camera) return;

    const float aspect = float(pixels.width()) / float(pixels.height());
    const QMatrix4x4 viewProjection = frame.camera->camera.projection(aspect) * frame.camera->world.inverted();
    const ShaderLights lights = shaderLights(frame.lights);
    std::optional<ShadowProjection> shadow;
    if (lights.shadowed >= 0)
        shadow = shadowProjection(lights.directions[std::size_t(lights.shadowed)], lights.shadow, *frame.camera, aspect,
                                  sceneBounds(frame), kShadowMapSize);

    gl_->glDisable(GL_CULL_FACE);
    gl_->glEnable(GL_DEPTH_TEST);
    gl_->glDepthFunc(GL_LESS);
    gl_->glDisable(GL_BLEND);
    if (shadow) {
        drawShadowMap(frame, shadow->matrix);
        gl_->glBindFramebuffer(GL_FRAMEBUFFER, target);
        gl_->glViewport(0, 0, pixels.width(), pixels.height());
    }

    surface_.bind();
    surface_.setUniformValue("viewProjection", viewProjection);
    surface_.setUniformValue("cameraPosition", frame.camera->world.map(QVector3D(0, 0, 0)));
    surface_.setUniformValue("toneKnee", kToneKnee);
    surface_.setUniformValue("baseTexture", kBaseTextureUnit);
    surface_.setUniformValue("shadowMap", kShadowTextureUnit);
    setLights(surface_, lights);
    surface_.setUniformValue("shadowedLight", shadow ? lights.shadowed : -1);
    surface_.setUniformValue("shadowMatrix", shadow ? shadow->matrix : QMatrix4x4());
    if (shadow) {
        surface_.setUniformValue("shadowTexel", QVector2D(1.0f / kShadowMapSize, 1.0f / kShadowMapSize));
        surface_.setUniformValue("shadowTexelSize", shadow->texelSize);
        surface_.setUniformValue("shadowTexelDepth", shadow->texelSize / shadow->depthRange);
        surface_.setUniformValue("shadowDepthBias", lights.shadow.depthBias);
    }
    // The shadow sampler needs a depth texture on its unit even when no light uses it.
    gl_->glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    gl_->glBindTexture(GL_TEXTURE_2D, shadowMap_ ? shadowMap_->texture() : 0);

    for (const DrawItem& item : frame.opaque) draw(item, false);
    if (!frame.transparent.empty()) {
        gl_->glEnable(GL_BLEND);
        gl_->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl_->glDepthMask(GL_FALSE);
        for (const DrawItem& item : frame.transparent) draw(item, true);
        gl_->glDepthMask(GL_TRUE);
        gl_->glDisable(GL_BLEND);
    }

    gl_->glBindVertexArray(0);
    gl_->glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    gl_->glBindTexture(GL_TEXTURE_2D, 0);
    gl_->glActiveTexture(GL_TEXTURE0 + kBaseTextureUnit);
    gl_->glBindTexture(GL_TEXTURE_2D, 0);
    gl_->glFrontFace(GL_CCW);
    surface_.release();
}

void SceneRenderer::drawShadowMap(const SceneFrame& frame, const QMatrix4x4& shadowMatrix) {
    if (!shadowMap_) shadowMap_ = std::make_unique<ShadowMap>(kShadowMapSize);
    shadowMap_->beginDrawing();
    depth_.bind();
    depth_.setUniformValue("shadowMatrix", shadowMatrix);
    // Only opaque models cast shadows; a translucent one lets the light through.
    for (const DrawItem& item : frame.opaque) {
        GpuMesh& mesh = cache_.mesh(item.model->mesh);
        depth_.setUniformValue("world", item.world);
        mesh.vertexArray.bind();
        gl_->glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    depth_.release();
}

void SceneRenderer::draw(const DrawItem& item, bool blended) {
    const SceneMaterial& material = item.model->material;
    const std::shared_ptr<const SceneTexture>* texture = nullptr;
    if (const auto* lambert = std::get_if<LambertMaterial>(&material)) {
        surface_.setUniformValue("shading", int(shaders::Shading::lambert));
        surface_.setUniformValue("baseColor", lambert->diffuse);
        surface_.setUniformValue("opacity", 1.0f);
    } else if (const auto* unlit = std::get_if<UnlitMaterial>(&material)) {
        surface_.setUniformValue("shading", int(shaders::Shading::unlit));
        surface_.setUniformValue("baseColor", unlit->color);
        surface_.setUniformValue("opacity", unlit->opacity);
        surface_.setUniformValue("alphaCut", unlit->alphaCut);
        texture = &unlit->texture;
    } else if (const auto* pbr = std::get_if<PbrMaterial>(&material)) {
        surface_.setUniformValue("shading", int(shaders::Shading::physicallyBased));
        surface_.setUniformValue("baseColor", pbr->tint);
        surface_.setUniformValue("opacity", pbr->opacity);
        surface_.setUniformValue("roughness", pbr->roughness);
        surface_.setUniformValue("metallic", pbr->metallic);
        surface_.setUniformValue("specularLevel", pbr->specular);
        texture = &pbr->texture;
    }
    QOpenGLTexture* gpuTexture = texture && *texture ? cache_.texture(*texture) : nullptr;
    surface_.setUniformValue("hasTexture", gpuTexture != nullptr);
    gl_->glActiveTexture(GL_TEXTURE0 + kBaseTextureUnit);
    gl_->glBindTexture(GL_TEXTURE_2D, gpuTexture ? gpuTexture->textureId() : 0);
    surface_.setUniformValue("blended", blended);
    surface_.setUniformValue("world", item.world);
    surface_.setUniformValue("normalMatrix", item.world.normalMatrix());
    // A mirroring transform turns the winding round; front faces stay front faces.
    gl_->glFrontFace(item.world.determinant() < 0 ? GL_CW : GL_CCW);

    GpuMesh& mesh = cache_.mesh(item.model->mesh);
    mesh.vertexArray.bind();
    gl_->glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

}  // namespace varnholt::scene
