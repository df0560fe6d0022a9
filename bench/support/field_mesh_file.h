#pragma once
// A field part written as a mesh file for a reference script (support/mesh_file.h).
#include <filesystem>

#include "field/field_part.h"

namespace varnholt {

/// Throws std::runtime_error when the file cannot be written.
void writeMeshFile(const std::filesystem::path& path, const FieldPart& part);

}  // namespace varnholt
