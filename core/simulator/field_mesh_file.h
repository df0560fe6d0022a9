#pragma once
// The operative mesh file: the anatomy of the operative field as one JSON object, read
// strictly (every listed key present with its JSON type; other keys ignored), and the
// per-mesh check that tells a damaged file from a readable one.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

/// A failure of loading the operative mesh. what() is the description of
/// support/file_error_texts.h (or of the failure passed on).
class FieldAssetError : public std::runtime_error {
public:
    explicit FieldAssetError(std::string_view description) : std::runtime_error(std::string(description)) {}
};

struct FieldMeshFile {
    /// One mesh, its coordinates in metres in the operative field's space. The inner
    /// arrays keep the count of numbers the file gave; fieldMeshIsIntact() checks them.
    struct Mesh {
        std::string name;
        std::vector<std::vector<float>> positions;
        std::vector<std::vector<float>> normals;
        std::vector<std::vector<float>> uv;
        std::vector<std::uint32_t> triangles;
        std::vector<float> color;
        float roughness = 0;
        float metallic = 0;
        std::optional<std::string> texture;
    };

    std::string coordinates;
    bool clinicallyValidated = false;
    std::vector<Mesh> meshes;
};

/// The file in `json`. Throws FieldAssetError kDataMissing for a missing key and
/// kDataMalformed for text that is not JSON, a value of another JSON type, a number that
/// does not fit a 32-bit float, or an index that is negative, fractional or above 32 bits.
FieldMeshFile decodeFieldMeshFile(std::string_view json);

/// The checks of one mesh, in this order: at least one vertex; every position 3 numbers;
/// as many normals as vertices, each 3 numbers; as many texture coordinates, each 2
/// numbers; every index below the vertex count; a colour of exactly 4 numbers.
bool fieldMeshIsIntact(const FieldMeshFile::Mesh& mesh);

/// The PNG resource name a mesh's `texture` names: the value without the extension of its
/// last path component (the part from the last dot on), unchanged when it has none.
std::string textureResourceName(std::string_view texture);

}  // namespace varnholt
