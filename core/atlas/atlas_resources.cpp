#include "atlas/atlas_resources.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "atlas/atlas_error.h"
#include "support/whole_file_read.h"

namespace varnholt {

AtlasGeometryFiles openAtlasGeometry(const ResourceLocator& resources) {
    const std::optional<std::filesystem::path> catalogue = resources(kAtlasCatalogueName, kAtlasCatalogueExtension);
    if (!catalogue) throw AtlasError();
    const std::optional<std::filesystem::path> vertexFile = resources(kAtlasVertexFileName, kAtlasVertexFileExtension);
    if (!vertexFile) throw AtlasError();
    // The catalogue first: a catalogue that does not decode is told before the vertex file is opened.
    AnatomyAtlas decoded = AnatomyAtlas::decode(readWholeFile(*catalogue));
    return {std::move(decoded), MappedFile::open(*vertexFile)};
}

}  // namespace varnholt
