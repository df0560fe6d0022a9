/*
 * Converts an atlas mesh's points and normals into the scene's frame and hands them to a new
 * shared, immutable mesh without texture coordinates.
 */
#include "atlas_screen/atlas_scene_mesh.h"

#include <vector>

#include "atlas/atlas_workspace.h"

namespace varnholt {

std::shared_ptr<const scene::SceneMesh> atlasSceneMesh(const std::string& id, const AnatomyGeometry& geometry) {
    std::vector<QVector3D> positions;
    positions.reserve(geometry.positions.size());
    for (const AtlasPoint& point : geometry.positions) positions.push_back(AtlasWorkspace::scenePoint(point));
    std::vector<QVector3D> normals;
    normals.reserve(geometry.normals.size());
    // Turned but not scaled, so lengths stay: (0, 1, 0) becomes (0, 0, −1). The turn mirrors
    // nothing, so the triangle indices keep their winding and pass unchanged.
    for (const AtlasPoint& normal : geometry.normals) normals.emplace_back(normal[0], normal[2], -normal[1]);
    return std::make_shared<const scene::SceneMesh>(id, std::move(positions), std::move(normals),
                                                    std::vector<QVector2D>{}, geometry.indices);
}

}  // namespace varnholt
