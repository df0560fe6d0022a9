#pragma once
// The bundled atlas (tools/atlas, written by the build) as the pain atlas reads it: the
// decoded catalogue and the vertex file's bytes, read once per test program, and the pain
// atlas made from them. Records whose anchors are made here, on the stand-in's own floats.
#include <cstddef>
#include <span>
#include <string>

#include "atlas/anatomy_atlas.h"
#include "pain/pain_atlas.h"
#include "pain/pain_history.h"
#include "support/file_bytes.h"

namespace varnholt::pain_test {

struct BundledAtlas {
    AnatomyAtlas catalogue;
    std::string vertexFile;

    std::span<const std::byte> bytes() const {
        return {reinterpret_cast<const std::byte*>(vertexFile.data()), vertexFile.size()};
    }
};

inline const BundledAtlas& bundledAtlas() {
    static const BundledAtlas atlas{
        AnatomyAtlas::decode(readBytes(std::string(VARNHOLT_BUNDLE_DIR) + "/bodyparts3d.json")),
        readBytes(std::string(VARNHOLT_BUNDLE_DIR) + "/bodyparts3d.bin")};
    return atlas;
}

inline const PainAtlas& painAtlas() {
    static const PainAtlas atlas(bundledAtlas().catalogue, bundledAtlas().bytes());
    return atlas;
}

/// The catalogue's record of the body surface, for a test to change.
inline AnatomyMesh& surfaceRecord(AnatomyAtlas& catalogue) {
    for (AnatomyMesh& mesh : catalogue.meshes)
        if (mesh.id == "FJ2810") return mesh;
    throw std::logic_error("the bundled atlas has no FJ2810");
}

}  // namespace varnholt::pain_test
