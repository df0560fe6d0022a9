// The ten atlas parts of the field: every member mesh read from the atlas files, built
// about the centre of the L5–S1 disc, joined per part and clipped to the slab from 135 mm
// below to 92 mm above that centre.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "atlas/anatomy_geometry.h"
#include "atlas/atlas_error.h"
#include "atlas/atlas_resources.h"
#include "field/field_part_rules.h"
#include "field/field_surfaces.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

constexpr char kOriginMesh[] = "FJ3217";
constexpr float kSlabTop = 92;
constexpr float kSlabBottom = 135;
/// The ids of the meshes the part is made of: its group, or the part's own id.
std::vector<std::string> memberMeshes(const std::string& part) {
    const auto& groups = FieldLayer::groups();
    if (const auto group = groups.find(part); group != groups.end()) return group->second;
    return {part};
}

/// Appends a member's arrays, its indices moved past the vertices already joined.
void append(FieldPart& joined, FieldPart&& member) {
    const std::size_t base = joined.vertices.size();
    if (member.vertices.size() > kFieldMaximumVertices - base) throw AtlasError();
    const auto offset = static_cast<std::uint32_t>(base);
    joined.vertices.insert(joined.vertices.end(), member.vertices.begin(), member.vertices.end());
    joined.normals.insert(joined.normals.end(), member.normals.begin(), member.normals.end());
    joined.indices.reserve(joined.indices.size() + member.indices.size());
    for (const std::uint32_t index : member.indices) joined.indices.push_back(index + offset);
}

/// Every member mesh of the part that the catalogue holds, joined; a missing one is skipped.
FieldPart joinedPart(const AtlasGeometryFiles& files, const std::string& part, FieldVector origin,
                     const std::stop_token& stop) {
    FieldPart joined;
    for (const std::string& id : memberMeshes(part)) {
        throwIfStopped(stop);
        const AnatomyMesh* mesh = files.catalogue.mesh(id);
        if (!mesh) continue;
        const AnatomyGeometry geometry(files.vertexFile->bytes(), *mesh);
        append(joined, FieldPart::reference(geometry, origin, FieldLayer::atlas(part).isMuscle(), stop));
    }
    return joined;
}

}  // namespace

void FieldSurfaces::loadAtlas(const ResourceLocator& resources, std::stop_token stop) {
    const AtlasGeometryFiles files = openAtlasGeometry(resources);
    const AnatomyMesh* disc = files.catalogue.mesh(kOriginMesh);
    if (!disc) throw AtlasError();
    const AtlasPoint center = disc->center();
    const FieldVector origin{center[0], center[1], center[2]};

    std::map<std::string, FieldPart> loaded;
    for (const std::string& part : FieldLayer::anatomicParts()) {
        const FieldPart joined = joinedPart(files, part, origin, stop);
        if (!joined.hasTriangles()) continue;
        loaded.emplace(part, joined.clipped({0, 1, 0}, kSlabTop, stop).clipped({0, -1, 0}, kSlabBottom, stop));
    }
    atlas_ = std::move(loaded);
}

}  // namespace varnholt
