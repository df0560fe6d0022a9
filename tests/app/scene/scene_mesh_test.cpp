/*
 * Checks which vertex and index data SceneMesh accepts, what it throws otherwise, and the sizes of
 * the primitive solids. The refusal cases start from one valid triangle and break it in a single
 * respect, so a case that passes points to the check for that respect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene/scene_mesh.h"
#include "scene/scene_primitives.h"

namespace varnholt::scene {
namespace {

// The defaults are valid as they stand: three vertices in the plane z = 0, with one normal and one
// texture coordinate each.
struct MeshInput {
    const char* label;
    std::vector<QVector3D> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<QVector3D> normals{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    std::vector<QVector2D> uvs{{0, 0}, {1, 0}, {0, 1}};
    std::vector<std::uint32_t> indices{0, 1, 2};
};

SceneMesh make(const MeshInput& input) {
    return SceneMesh("patch", input.positions, input.normals, input.uvs, input.indices);
}

// `change` is a plain function pointer, so only lambdas without captures fit.
MeshInput with(const char* label, void (*change)(MeshInput&)) {
    MeshInput input;
    input.label = label;
    change(input);
    return input;
}

TEST(SceneMeshTest, RefusesBrokenInputWithASentenceNamingTheMesh) {
    // constexpr lets the captureless lambdas below read these values.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const MeshInput cases[] = {
        with("no vertices", [](MeshInput& m) { m.positions.clear(), m.normals.clear(), m.uvs.clear(); }),
        with("no triangles", [](MeshInput& m) { m.indices.clear(); }),
        with("fewer normals", [](MeshInput& m) { m.normals.pop_back(); }),
        with("more texture coordinates",
             [](MeshInput& m) {
                 // Four coordinates for three vertices: the count must match unless the list is
                 // empty, which a later test accepts.
                 m.uvs.push_back({0, 0});
             }),
        with("index equal to the vertex count",
             [](MeshInput& m) {
                 // With three vertices the valid indices are 0 to 2, so 3 is the first one out of
                 // range.
                 m.indices = {0, 1, 3};
             }),
        with("trailing incomplete triangle",
             [](MeshInput& m) {
                 m.indices = {0, 1, 2, 0};
             }),
        with("NaN position", [](MeshInput& m) { m.positions[1].setY(kNaN); }),
        with("infinite normal", [](MeshInput& m) { m.normals[2].setZ(kInfinity); }),
        with("NaN texture coordinate", [](MeshInput& m) { m.uvs[0].setX(kNaN); }),
    };
    for (const MeshInput& input : cases) {
        try {
            make(input);
            ADD_FAILURE() << input.label << " was accepted";
        } catch (const SceneMeshError& error) {
            // The message must carry the mesh's name in guillemets. An exception of another type
            // is not caught here and fails the whole test.
            EXPECT_NE(std::string(error.what()).find("«patch»"), std::string::npos) << input.label;
        }
    }
}

TEST(SceneMeshTest, AcceptsTheLargestIndexAndMissingTextureCoordinates) {
    MeshInput input;
    // Index 2 is the vertex count minus one. The second triangle reuses the same vertices in
    // reverse order, so shared vertices and either winding are accepted.
    input.indices = {0, 1, 2, 2, 1, 0};
    const SceneMesh mesh = make(input);
    EXPECT_EQ(mesh.triangleCount(), 2u);
    EXPECT_EQ(mesh.bounds().minimum, QVector3D(0, 0, 0));
    EXPECT_EQ(mesh.bounds().maximum, QVector3D(1, 1, 0));

    input.uvs.clear();
    EXPECT_TRUE(make(input).uvs().empty());
}

TEST(ScenePrimitivesTest, SolidsHaveTheirSizeAndUnitNormals) {
    // makeSphere takes a radius and makeBox full edge lengths, so the box reaches half of each:
    // 0.012 gives 0.006. makeCylinder takes the length along y, then the radius. All three are
    // centred on the origin.
    const auto sphere = makeSphere("tip", 0.00155f);
    const auto box = makeBox("jaw", 0.001f, 0.002f, 0.012f);
    const auto cylinder = makeCylinder("shaft", 0.09f, 0.0012f);
    EXPECT_NEAR(sphere->bounds().maximum.y(), 0.00155f, 1e-7f);
    EXPECT_NEAR(sphere->bounds().minimum.y(), -0.00155f, 1e-7f);
    EXPECT_EQ(box->bounds().maximum, QVector3D(0.0005f, 0.001f, 0.006f));
    EXPECT_EQ(box->triangleCount(), 12u);
    EXPECT_NEAR(cylinder->bounds().maximum.y(), 0.045f, 1e-7f);
    EXPECT_NEAR(cylinder->bounds().maximum.x(), 0.0012f, 1e-7f);
    for (const auto& mesh : {sphere, box, cylinder})
        for (const QVector3D& normal : mesh->normals()) EXPECT_NEAR(normal.length(), 1.0f, 1e-5f) << mesh->name();
}

}  // namespace
}  // namespace varnholt::scene
