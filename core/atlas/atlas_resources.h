#pragma once
// The atlas files as the geometry readers (landmarks, the 3D field, the pain maps) open
// them: the catalogue "bodyparts3d.json" read whole and decoded, the vertex file
// "bodyparts3d.bin" mapped. Each call reads them again; nothing is cached.
#include <memory>

#include "atlas/anatomy_atlas.h"
#include "support/mapped_file.h"
#include "support/resource_locator.h"

namespace varnholt {

inline constexpr char kAtlasCatalogueName[] = "bodyparts3d";
inline constexpr char kAtlasCatalogueExtension[] = "json";
inline constexpr char kAtlasVertexFileName[] = "bodyparts3d";
inline constexpr char kAtlasVertexFileExtension[] = "bin";
inline constexpr char kAtlasTerminologyName[] = "anatomy-ta2";
inline constexpr char kAtlasTerminologyExtension[] = "json";

struct AtlasGeometryFiles {
    AnatomyAtlas catalogue;
    std::shared_ptr<const MappedFile> vertexFile;
};

/// Throws AtlasError when the bundle lacks either file; read errors (std::system_error)
/// and decoding errors (AtlasDataError) pass through.
AtlasGeometryFiles openAtlasGeometry(const ResourceLocator& resources);

}  // namespace varnholt
