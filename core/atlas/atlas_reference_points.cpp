#include "atlas/atlas_reference_points.h"

#include "atlas/anatomy_geometry.h"
#include "atlas/atlas_error.h"
#include "atlas/atlas_resources.h"

namespace varnholt {

namespace {

const AnatomyMesh& requiredMesh(const AnatomyAtlas& catalogue, std::string_view id) {
    const AnatomyMesh* mesh = catalogue.mesh(id);
    if (!mesh) throw AtlasError();
    return *mesh;
}

/// The vertebra's hindmost vertex: the first of the greatest y in file order.
AtlasPoint hindmostVertex(const AnatomyMesh& mesh, std::span<const std::byte> vertexFile) {
    const AnatomyGeometry geometry(vertexFile, mesh);  // never without a vertex
    AtlasPoint hindmost = geometry.positions.front();
    for (const AtlasPoint& vertex : geometry.positions)
        if (vertex[1] > hindmost[1]) hindmost = vertex;
    return hindmost;
}

}  // namespace

AtlasLandmarkPoints atlasReferencePoints(const AnatomyAtlas& catalogue, std::span<const std::byte> vertexFile) {
    const AtlasPoint origin = requiredMesh(catalogue, atlasMeshID(AtlasLandmark::disc51)).center();
    AtlasLandmarkPoints points;
    for (const AtlasLandmark landmark : kAllAtlasLandmarks) {
        const AnatomyMesh& mesh = requiredMesh(catalogue, atlasMeshID(landmark));
        const AtlasPoint point = isDiscLandmark(landmark) ? mesh.center() : hindmostVertex(mesh, vertexFile);
        // Shifted in the files' single precision, so that the L5–S1 centre is exactly 0.
        const float x = point[0] - origin[0], y = point[1] - origin[1], z = point[2] - origin[2];
        points.emplace(landmark, DICOMVector(x, y, z));
    }
    return points;
}

AtlasLandmarkPoints atlasReferencePoints(const ResourceLocator& resources) {
    const AtlasGeometryFiles files = openAtlasGeometry(resources);
    return atlasReferencePoints(files.catalogue, files.vertexFile->bytes());
}

}  // namespace varnholt
