#pragma once
// The lights of a scene. A light shines from its entity: a directional light along the
// entity's −z axis, an omni light from the entity's origin; ambient light from nowhere.
#include <optional>
#include <variant>

namespace varnholt::scene {

/// One orthographic shadow map covering `maximumDistance` metres.
struct ShadowSettings {
    float maximumDistance = 1;
    float depthBias = 0;
};

struct DirectionalLight {
    float intensity = 1;  ///< in the light units of the scene's author (lux, or 1000 = 1)
    std::optional<ShadowSettings> shadow;
};

struct OmniLight {
    float intensity = 1;
    float attenuationRadius = 0;  ///< metres; 0: no fall-off
};

struct AmbientLight {
    float intensity = 1;
};

using SceneLight = std::variant<DirectionalLight, OmniLight, AmbientLight>;

}  // namespace varnholt::scene
