#include "atlas/atlas_resources.h"

#include <filesystem>
#include <optional>
#include <string>

#include "atlas/atlas_error.h"
#include "support/whole_file_read.h"

namespace varnholt {

AtlasGeometryFiles openAtlasGeometry(const ResourceLocator& resources) {
    const std::optional<std::filesystem::path> catalogue = resources(kAtlasCatalogueName, kAtlasCatalogueExtension);
    if (!catalogue) throw AtlasError();
    const std::optional<std::filesystem::path> vertexFile = resources(kAtlasVertexFileName, kAtlasVertexFileExtension);
    if (!vertexFile) throw AtlasError();
    AtlasGeometryFiles files{AnatomyAtlas::decode(readWholeFile(*catalogue)), MappedFile::open(*vertexFile)};
    return files;
}

}  // namespace varnholt
