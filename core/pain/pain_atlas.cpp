#include "pain/pain_atlas.h"

#include <cmath>

#include "anatomy_atlas_constants.h"
#include "atlas/atlas_error.h"
#include "pain/pain_atlas_surface.h"

namespace varnholt {

namespace {

/// The catalogue's body surface after every check of its record; throws AtlasError at the
/// first that fails.
const AnatomyMesh& checkedSurfaceRecord(const AnatomyAtlas& catalog) {
    const AnatomyMesh* mesh = catalog.mesh(kPainSurfaceMeshID);
    if (!mesh) throw AtlasError();
    if (mesh->conceptID != kPainSurfaceConceptID) throw AtlasError();
    if (mesh->indexCount != kPainSurfaceIndexCount) throw AtlasError();
    if (mesh->vertexCount != kPainSurfaceVertexCount) throw AtlasError();
    if (mesh->sourceSHA256 != kAtlasSurfaceSHA256) throw AtlasError();
    for (const AtlasPoint& corner : mesh->bounds)
        for (const float coordinate : corner)
            if (!std::isfinite(coordinate)) throw AtlasError();
    // The pictures scale the box's height to 976 rows: a box without height, or one so
    // flat that the scale overflows, has no picture.
    const float lowest = mesh->bounds[0][2], highest = mesh->bounds[1][2];
    if (!(highest > lowest) || !std::isfinite(976.0f / (highest - lowest))) throw AtlasError();
    return *mesh;
}

}  // namespace

PainAtlas::PainAtlas(const AnatomyAtlas& catalog, std::span<const std::byte> data)
    : surface_(data, checkedSurfaceRecord(catalog)) {
    const AnatomyMesh& mesh = *catalog.mesh(kPainSurfaceMeshID);
    lower_ = mesh.bounds[0];
    upper_ = mesh.bounds[1];
}

}  // namespace varnholt
