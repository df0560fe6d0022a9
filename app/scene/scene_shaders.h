#pragma once
// The GLSL 3.30 core sources of the scene renderer: the surface shader that shades every
// model (Lambert, unlit, physically based) and the depth-only shader of the shadow map.
#include <QByteArray>

namespace varnholt::scene::shaders {

/// The most lights of each kind a frame shades with; further lights are left out.
inline constexpr int kMaxDirectionalLights = 4;
inline constexpr int kMaxOmniLights = 8;

/// The `shading` uniform of the surface shader.
enum class Shading { lambert = 0, unlit = 1, physicallyBased = 2 };

/// Vertex attribute locations shared by both programs.
inline constexpr int kPositionLocation = 0;
inline constexpr int kNormalLocation = 1;
inline constexpr int kTextureLocation = 2;

QByteArray surfaceVertex();
QByteArray surfaceFragment();
QByteArray depthVertex();
QByteArray depthFragment();

}  // namespace varnholt::scene::shaders
