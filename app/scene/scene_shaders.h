#pragma once
// The GLSL 3.30 core sources of the scene renderer: the surface shader that shades every
// model (Lambert, unlit, physically based) and the depth-only shader of the shadow map.
// The surface shader is built for one shading model and one set of lights at a time, fixed
// when it is compiled: a software rasteriser (Mesa's llvmpipe) runs every branch and loop
// that depends on a uniform for every fragment, taken or not, so a shader that chose at
// run time would pay for all three models and every light it could have.
#include <QByteArray>
#include <compare>

namespace varnholt::scene::shaders {

/// The most lights of each kind a frame shades with; further lights are left out.
inline constexpr int kMaxDirectionalLights = 4;
inline constexpr int kMaxOmniLights = 8;

/// The shading model a surface program is built for.
enum class Shading { lambert = 0, unlit = 1, physicallyBased = 2 };

/// What one surface program is built for.
struct SurfaceVariant {
    Shading shading = Shading::lambert;
    int directionalLights = 0;  ///< 0…kMaxDirectionalLights
    int omniLights = 0;         ///< 0…kMaxOmniLights
    int shadowedLight = -1;     ///< the directional light with the shadow map, or −1

    friend auto operator<=>(const SurfaceVariant&, const SurfaceVariant&) = default;
};

/// Vertex attribute locations shared by both programs.
inline constexpr int kPositionLocation = 0;
inline constexpr int kNormalLocation = 1;
inline constexpr int kTextureLocation = 2;

QByteArray surfaceVertex();
QByteArray surfaceFragment(const SurfaceVariant& variant);
QByteArray depthVertex();
QByteArray depthFragment();

}  // namespace varnholt::scene::shaders
