/*
 * Reads the mesh JSON into plain vectors and reports each refusal as a FieldAssetError. Small
 * typed readers do the checking: member() finds a required key, the value readers check its type
 * and range, meshOf() assembles one mesh, and decodeFieldMeshFile() runs it over the list, so one
 * unreadable mesh rejects the whole file. Shape is a separate matter: decoding accepts a position
 * of two numbers or an index past the last vertex, and fieldMeshIsIntact() has to be called on
 * each mesh to find that out.
 */
#include "simulator/field_mesh_file.h"

#include <cfloat>
#include <cmath>

#include <nlohmann/json.hpp>

#include "support/file_error_texts.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

[[noreturn]] void malformed() { throw FieldAssetError(file_text::kDataMalformed); }

// Expects an object. On any other JSON type find() reports no match, and the failure would read as
// missing data instead of malformed data, which is why callers test is_object() first.
const Json& member(const Json& object, const char* key) {
    const auto found = object.find(key);
    // A null stands for no value, as a missing key does.
    if (found == object.end() || found->is_null()) throw FieldAssetError(file_text::kDataMissing);
    return *found;
}

const Json& array(const Json& object, const char* key) {
    const Json& value = member(object, key);
    if (!value.is_array()) malformed();
    return value;
}

std::string text(const Json& value) {
    if (!value.is_string()) malformed();
    return value.get<std::string>();
}

float number(const Json& value) {
    if (!value.is_number()) malformed();
    const double wide = value.get<double>();
    // The range test has to come before the cast, because converting a double beyond the float
    // range is undefined behaviour. 1e39 is refused here; a tiny value such as 1e-50 passes and
    // becomes 0.
    if (!std::isfinite(wide) || std::fabs(wide) > FLT_MAX) malformed();
    return float(wide);
}

std::uint32_t index(const Json& value) {
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > UINT32_MAX) malformed();
        return std::uint32_t(value.get<std::uint64_t>());
    }
    if (value.is_number_float()) {  // a whole number written with a fraction part ("7.0")
        const double wide = value.get<double>();
        if (std::isfinite(wide) && std::trunc(wide) == wide && wide >= 0 && wide <= UINT32_MAX)
            return std::uint32_t(wide);
    }
    malformed();  // negative integers, fractions, anything else
}

std::vector<float> numbers(const Json& value) {
    if (!value.is_array()) malformed();
    std::vector<float> result;
    result.reserve(value.size());
    for (const Json& element : value) result.push_back(number(element));
    return result;
}

// The inner lists may be of any length, including empty; only their elements are checked here.
std::vector<std::vector<float>> vectors(const Json& object, const char* key) {
    const Json& list = array(object, key);
    std::vector<std::vector<float>> result;
    result.reserve(list.size());
    for (const Json& element : list) result.push_back(numbers(element));
    return result;
}

FieldMeshFile::Mesh meshOf(const Json& value) {
    if (!value.is_object()) malformed();
    FieldMeshFile::Mesh mesh;
    mesh.name = text(member(value, "name"));
    mesh.positions = vectors(value, "positions");
    mesh.normals = vectors(value, "normals");
    mesh.uv = vectors(value, "uv");
    const Json& triangles = array(value, "triangles");
    mesh.triangles.reserve(triangles.size());
    for (const Json& element : triangles) mesh.triangles.push_back(index(element));
    mesh.color = numbers(member(value, "color"));
    mesh.roughness = number(member(value, "roughness"));
    mesh.metallic = number(member(value, "metallic"));
    // An optional key: absent or null means no texture.
    if (const auto found = value.find("texture"); found != value.end() && !found->is_null())
        mesh.texture = text(*found);
    return mesh;
}

bool allHaveSize(const std::vector<std::vector<float>>& vectors, std::size_t size) {
    for (const std::vector<float>& vector : vectors)
        if (vector.size() != size) return false;
    return true;
}

}  // namespace

FieldMeshFile decodeFieldMeshFile(std::string_view json) {
    // With exceptions switched off, the parser returns a discarded value for bad text, so that
    // state must be tested before any member is read.
    const Json document = Json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) malformed();
    FieldMeshFile file;
    file.coordinates = text(member(document, "coordinates"));
    const Json& validated = member(document, "clinicallyValidated");
    if (!validated.is_boolean()) malformed();
    file.clinicallyValidated = validated.get<bool>();
    for (const Json& element : array(document, "meshes")) file.meshes.push_back(meshOf(element));
    return file;
}

// The position count is the reference for all the other checks, so it is taken first and zero is
// refused at once. With 4 vertices there must be 4 normals and 4 texture coordinates, and indices
// may run from 0 to 3. An empty index list passes.
bool fieldMeshIsIntact(const FieldMeshFile::Mesh& mesh) {
    const std::size_t count = mesh.positions.size();
    if (count == 0) return false;
    if (!allHaveSize(mesh.positions, 3)) return false;
    if (mesh.normals.size() != count || !allHaveSize(mesh.normals, 3)) return false;
    if (mesh.uv.size() != count || !allHaveSize(mesh.uv, 2)) return false;
    for (const std::uint32_t index : mesh.triangles)
        if (index >= count) return false;
    return mesh.color.size() == 4;
}

// Only a dot inside the last component counts: "skin/bone.v2.png" gives "skin/bone.v2", while
// "set.1/bone" is unchanged because its dot lies before the slash. Folders stay in the result.
std::string textureResourceName(std::string_view texture) {
    const std::size_t slash = texture.rfind('/');
    const std::size_t componentStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = texture.rfind('.');
    // A dot that opens the component (".png") names a hidden file, not an extension.
    if (dot == std::string_view::npos || dot <= componentStart) return std::string(texture);
    return std::string(texture.substr(0, dot));
}

}  // namespace varnholt
