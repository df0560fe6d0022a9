/*
 * Decides by opacity alone: a Lambert material has none and so never blends, whatever its colour.
 */
#include "scene/scene_material.h"

namespace varnholt::scene {

bool isTransparent(const SceneMaterial& material) {
    if (const auto* unlit = std::get_if<UnlitMaterial>(&material)) return unlit->opacity < 1;
    if (const auto* pbr = std::get_if<PbrMaterial>(&material)) return pbr->opacity < 1;
    return false;
}

}  // namespace varnholt::scene
