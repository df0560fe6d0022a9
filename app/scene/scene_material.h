#pragma once
// How a mesh's surface is shaded. Faces are drawn from both sides; a back face shades
// with its normal flipped.
#include <QImage>
#include <QVector3D>
#include <memory>
#include <variant>

namespace varnholt::scene {

/// An RGBA8 image given to the renderer with its colour semantic; full mipmaps are made
/// from it when it is uploaded.
struct SceneTexture {
    QImage image;      ///< QImage::Format_RGBA8888
    bool srgb = true;  ///< the texels are sRGB colours (not data)
};

/// Diffuse-only shading.
struct LambertMaterial {
    QVector3D diffuse{1, 1, 1};  ///< RGB, 0…1
};

/// No lighting: colour × texture at an opacity; fragments whose alpha is below
/// `alphaCut` are dropped.
struct UnlitMaterial {
    QVector3D color{1, 1, 1};
    std::shared_ptr<const SceneTexture> texture;
    float opacity = 1;
    float alphaCut = 0.5f;
};

/// Physically based shading: tint × texture, roughness, metalness, a specular level and
/// an opacity.
struct PbrMaterial {
    QVector3D tint{1, 1, 1};
    std::shared_ptr<const SceneTexture> texture;
    float roughness = 0.5f;
    float metallic = 0;
    float specular = 0.5f;
    float opacity = 1;
};

using SceneMaterial = std::variant<LambertMaterial, UnlitMaterial, PbrMaterial>;

/// Whether the material blends with what lies behind it (drawn in the transparent pass).
bool isTransparent(const SceneMaterial& material);

}  // namespace varnholt::scene
