#pragma once
// An atlas mesh as the scene draws it: positions from the atlas's millimetres (x to the
// left, y to the back, z to the head) into scene metres with y up, (x, z, −y) / 1000, and
// normals turned the same way, (x, z, −y).
#include <memory>
#include <string>

#include "atlas/anatomy_geometry.h"
#include "scene/scene_mesh.h"

namespace varnholt {

/// Throws scene::SceneMeshError when the scene refuses the mesh.
std::shared_ptr<const scene::SceneMesh> atlasSceneMesh(const std::string& id, const AnatomyGeometry& geometry);

}  // namespace varnholt
