// The operative mesh file: strict decoding, the per-mesh checks and the texture names.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulator/field_mesh_file.h"
#include "support/file_error_texts.h"

namespace varnholt {

namespace {

using nlohmann::json;

// The smallest intact mesh: three vertices, one triangle, and no texture because that key is
// optional. In this brace syntax a list of pairs that start with a string becomes an object, while
// other lists become arrays.
json validMesh() {
    return {{"name", "disc_fragment"},
            {"positions", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
            {"normals", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
            {"uv", {{0, 0}, {1, 0}, {0, 1}}},
            {"triangles", {0, 1, 2}},
            {"color", {0.9, 0.9, 0.95, 1}},
            {"roughness", 0.4},
            {"metallic", 0}};
}

// The inner braces around validMesh() make meshes an array with one element.
json validFile() { return {{"coordinates", "metres"}, {"clinicallyValidated", false}, {"meshes", {validMesh()}}}; }

// Returns the error text, or "decoded" when nothing was thrown, so a case that wrongly succeeds
// shows up as a text mismatch. An exception of another type is not caught and fails the test. The
// document is dumped first, so the real parser runs on it.
std::string failureOf(const json& document) {
    try {
        decodeFieldMeshFile(document.dump());
    } catch (const FieldAssetError& error) {
        return error.what();
    }
    return "decoded";
}

TEST(FieldMeshFileTest, DecodesEveryKeyAndIgnoresUnknownOnes) {
    json document = validFile();
    // Unknown keys are added both at the top level and inside a mesh, as each level is decoded
    // separately.
    document["extra"] = {1, 2};
    document["meshes"][0]["extra"] = "ignored";
    document["meshes"][0]["texture"] = "operative-tissue.png";
    document["meshes"][0]["triangles"] = {0, 1.0, 2};  // a whole number with a fraction part
    const FieldMeshFile file = decodeFieldMeshFile(document.dump());
    // Asserted, because the next line indexes the list.
    ASSERT_EQ(file.meshes.size(), 1u);
    const FieldMeshFile::Mesh& mesh = file.meshes[0];
    EXPECT_EQ(mesh.name, "disc_fragment");
    EXPECT_EQ(mesh.positions[1], (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(mesh.triangles, (std::vector<std::uint32_t>{0, 1, 2}));
    // Exact equality holds because the decoded values and the f literals are the same
    // single-precision numbers.
    EXPECT_EQ(mesh.color, (std::vector<float>{0.9f, 0.9f, 0.95f, 1}));
    EXPECT_FLOAT_EQ(mesh.roughness, 0.4f);
    EXPECT_EQ(mesh.texture, "operative-tissue.png");
    EXPECT_TRUE(fieldMeshIsIntact(mesh));
}

TEST(FieldMeshFileTest, RefusesMissingKeysAndWrongTypesWithThePlatformTexts) {
    const std::string missing(file_text::kDataMissing);
    const std::string malformed(file_text::kDataMalformed);
    // The table holds references to the two strings above, which must outlive it. A null counts as
    // a missing key, not as a wrong type. 1e39 is a valid JSON number but exceeds the float
    // maximum of about 3.4e38, and 4294967296 is 2^32, one more than a 32-bit index can hold.
    const struct {
        const char* label;
        std::function<void(json&)> change;
        const std::string& expected;
    } cases[] = {
        {"no clinicallyValidated", [](json& d) { d.erase("clinicallyValidated"); }, missing},
        {"no meshes", [](json& d) { d.erase("meshes"); }, missing},
        {"mesh without uv", [](json& d) { d["meshes"][0].erase("uv"); }, missing},
        {"null name", [](json& d) { d["meshes"][0]["name"] = nullptr; }, missing},
        {"flag as text", [](json& d) { d["clinicallyValidated"] = "no"; }, malformed},
        {"meshes as object", [](json& d) { d["meshes"] = json::object(); }, malformed},
        {"texture as number", [](json& d) { d["meshes"][0]["texture"] = 3; }, malformed},
        {"position as text", [](json& d) { d["meshes"][0]["positions"][0][1] = "0"; }, malformed},
        {"coordinate beyond a float", [](json& d) { d["meshes"][0]["positions"][0][0] = 1e39; }, malformed},
        {"negative index", [](json& d) { d["meshes"][0]["triangles"][0] = -1; }, malformed},
        {"fractional index", [](json& d) { d["meshes"][0]["triangles"][0] = 1.5; }, malformed},
        {"index above 32 bits", [](json& d) { d["meshes"][0]["triangles"][0] = 4294967296u; }, malformed},
    };
    for (const auto& testCase : cases) {
        // A new document for each case, so that changes do not add up.
        json document = validFile();
        testCase.change(document);
        EXPECT_EQ(failureOf(document), testCase.expected) << testCase.label;
    }
    EXPECT_EQ(failureOf(json::array()), malformed);
    // Truncated text cannot be expressed as a json value, so this case bypasses failureOf and has
    // to report a missing exception itself.
    try {
        decodeFieldMeshFile("{\"coordinates\": ");
        ADD_FAILURE() << "truncated text decoded";
    } catch (const FieldAssetError& error) {
        EXPECT_EQ(error.what(), malformed);
    }
}

TEST(FieldMeshFileTest, ChecksEachMeshForDamage) {
    // These meshes have the right types but inconsistent shapes, which decoding leaves to
    // fieldMeshIsIntact. Clearing positions, normals and uv together keeps their lengths equal, so
    // the empty case cannot be caught by comparing counts. With three vertices the valid indices
    // are 0 to 2, which makes 3 the first bad one.
    const struct {
        const char* label;
        std::function<void(FieldMeshFile::Mesh&)> change;
        bool intact;
    } cases[] = {
        {"as given", [](FieldMeshFile::Mesh&) {}, true},
        {"no vertices", [](FieldMeshFile::Mesh& m) { m.positions.clear(), m.normals.clear(), m.uv.clear(); }, false},
        {"position of 2", [](FieldMeshFile::Mesh& m) { m.positions[2].pop_back(); }, false},
        {"normal of 4", [](FieldMeshFile::Mesh& m) { m.normals[0].push_back(0); }, false},
        {"one normal short", [](FieldMeshFile::Mesh& m) { m.normals.pop_back(); }, false},
        {"uv of 3", [](FieldMeshFile::Mesh& m) { m.uv[1].push_back(0); }, false},
        {"one uv too many",
         [](FieldMeshFile::Mesh& m) {
             // A fourth uv pair for three vertices: the pair is well formed, but the count no
             // longer matches.
             m.uv.push_back({0, 0});
         },
         false},
        {"index equal to the vertex count", [](FieldMeshFile::Mesh& m) { m.triangles[2] = 3; }, false},
        {"colour of 3", [](FieldMeshFile::Mesh& m) { m.color.pop_back(); }, false},
        {"colour of 5", [](FieldMeshFile::Mesh& m) { m.color.push_back(1); }, false},
        // Left to the mesh builder: an empty or incomplete triangle list.
        {"no triangles", [](FieldMeshFile::Mesh& m) { m.triangles.clear(); }, true},
        {"trailing index", [](FieldMeshFile::Mesh& m) { m.triangles.push_back(1); }, true},
    };
    const FieldMeshFile base = decodeFieldMeshFile(validFile().dump());
    for (const auto& testCase : cases) {
        // Works on a copy, so base stays intact for the next case.
        FieldMeshFile::Mesh mesh = base.meshes[0];
        testCase.change(mesh);
        EXPECT_EQ(fieldMeshIsIntact(mesh), testCase.intact) << testCase.label;
    }
}

TEST(FieldMeshFileTest, TextureNamesLoseTheExtensionOfTheirLastComponent) {
    // Just the last dot counts, so skin.v2.png keeps .v2. A dot in a directory name is no
    // extension, and a name that starts with its sole dot, such as .png, is kept whole.
    const std::pair<const char*, const char*> cases[] = {
        {"skin.png", "skin"},           {"skin.jpeg", "skin"},          {"skin", "skin"}, {"skin.v2.png", "skin.v2"},
        {"maps.d/skin", "maps.d/skin"}, {"maps/skin.png", "maps/skin"}, {".png", ".png"}, {"", ""},
    };
    for (const auto& [texture, expected] : cases) EXPECT_EQ(textureResourceName(texture), expected) << texture;
}

}  // namespace

}  // namespace varnholt
