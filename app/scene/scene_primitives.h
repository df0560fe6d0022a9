#pragma once
// Simple solids centred on the origin, with outward normals and texture coordinates.
#include <memory>
#include <string>

#include "scene/scene_mesh.h"

namespace varnholt::scene {

/// A UV sphere of `radius` with `segments` around (at least 3) and `rings` from pole to
/// pole (at least 2).
std::shared_ptr<const SceneMesh> makeSphere(std::string name, float radius, int segments = 32, int rings = 16);

/// A box of the given full extents along x, y and z, with flat faces.
std::shared_ptr<const SceneMesh> makeBox(std::string name, float width, float height, float depth);

/// A closed cylinder of `height` along the local y axis with `segments` around (at least 3).
std::shared_ptr<const SceneMesh> makeCylinder(std::string name, float height, float radius, int segments = 24);

}  // namespace varnholt::scene
