/*
 * Turns scene light intensities into shader strengths and maps colour channels between encoded,
 * linear and tone-mapped values. The functions are pure; negative intensities count as 0.
 */
#include "scene/scene_light_units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnholt::scene {

float shaderStrength(const DirectionalLight& light) {
    return std::max(light.intensity, 0.0f) * kShaderUnitsPerLightUnit;
}

float shaderStrength(const AmbientLight& light) { return std::max(light.intensity, 0.0f) * kShaderUnitsPerLightUnit; }

OmniStrength shaderStrength(const OmniLight& light) {
    const float strength = std::max(light.intensity, 0.0f) * kShaderUnitsPerLightUnit;
    if (light.attenuationRadius <= 0) return {strength, 0};
    // Lumen over the full sphere: lux at distance d is I / (4π d²).
    return {strength / (4 * std::numbers::pi_v<float>), light.attenuationRadius};
}

float toneMapped(float linear) {
    if (linear <= kToneKnee) return linear;
    const float room = 1 - kToneKnee;
    // A channel of 1 comes out as 0.8 + 0.2 (1 − e⁻¹) ≈ 0.93.
    return kToneKnee + room * (1 - std::exp(-(linear - kToneKnee) / room));
}

float linearFromSRGB(float encoded) {
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

}  // namespace varnholt::scene
