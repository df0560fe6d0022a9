#pragma once
// How the light intensities of a scene become the light the shaders compute with, and how
// a lit colour is brought back into the range a screen shows. The one place of both: the
// shaders take the values made here and apply the formulas written down here.
//
// Units. Scenes give intensities in their author's units:
//  - SceneKit's nominal scale (the atlas views): a light of 1000 lights a surface that
//    faces it with exactly the surface's diffuse colour; an omni light of this kind has no
//    fall-off (attenuation radius 0);
//  - photometric units (the operative field): lux for a directional light, lumen for a
//    point light with an attenuation radius.
// Both meet if 1000 lux are the nominal 1, so one factor turns either into shader units:
// kShaderUnitsPerLightUnit. In shader units a white Lambert surface facing a light of
// strength 1 reflects exactly white; the diffuse term carries no 1/π (the physically based
// terms are scaled by π to match, so Lambert and PBR surfaces agree under the same light).
//
// Point lights. A point light of I lumen with attenuation radius r spreads its flux over
// the sphere: at distance d it gives I / (4π d²) lux, times the window (1 − (d/r)⁴)²
// (clamped at 0) so that it ends at r. With radius 0 it gives its intensity at every
// distance, as SceneKit's omni light without attenuation does.
//
// Tone mapping. Lit colours are linear and may sum above 1 (a key, a fill and an ambient
// light together). Each channel is kept as it is up to kToneKnee and above it follows the
// shoulder knee + (1 − knee)(1 − e^(−(x − knee)/(1 − knee))), which leaves the knee with
// slope 1 and approaches 1 without reaching it. Unlit surfaces are not tone mapped: they
// show their colour as given.
#include "scene/scene_light.h"

namespace varnholt::scene {

/// 1000 lux, or SceneKit's 1000, is one shader unit.
inline constexpr float kShaderUnitsPerLightUnit = 1.0f / 1000.0f;

/// Where the tone curve leaves the identity.
inline constexpr float kToneKnee = 0.8f;

/// The strength of a directional or ambient light in shader units.
float shaderStrength(const DirectionalLight& light);
float shaderStrength(const AmbientLight& light);

/// A point light for the shader: at distance d it gives `strength` / d² × the window of
/// `falloffRadius` when that is positive, and `strength` everywhere when it is 0.
struct OmniStrength {
    float strength = 0;
    float falloffRadius = 0;
};
OmniStrength shaderStrength(const OmniLight& light);

/// The tone curve above for one linear channel (the shader computes the same).
float toneMapped(float linear);

/// One channel of a material colour as scenes give it (sRGB-encoded, 0…1) in the linear
/// space light is summed in; the renderer hands the shaders colours decoded by this.
float linearFromSRGB(float encoded);

}  // namespace varnholt::scene
