/*
 * Hands a field part's vectors to the general mesh writer by viewing them in place as flat floats,
 * without a copy.
 */
#include "support/field_mesh_file.h"

#include "support/mesh_file.h"

namespace varnholt {

namespace {

// The cast in floats() needs exactly three floats with no padding.
static_assert(sizeof(FieldVector) == 3 * sizeof(float));

std::span<const float> floats(const std::vector<FieldVector>& vectors) {
    return {reinterpret_cast<const float*>(vectors.data()), vectors.size() * 3};
}

}  // namespace

void writeMeshFile(const std::filesystem::path& path, const FieldPart& part) {
    writeMeshFile(path, floats(part.vertices), floats(part.normals), part.indices);
}

}  // namespace varnholt
