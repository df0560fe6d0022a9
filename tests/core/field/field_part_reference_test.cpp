// The field part of one atlas mesh: exact positions welded into shared vertices about the
// reference centre, normals weighted by the corner angles, one refinement for muscles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <stop_token>
#include <vector>

#include "atlas/anatomy_geometry.h"
#include "core/field/field_test_geometry.h"
#include "field/field_part.h"
#include "support/atlas_files.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

/// The geometry the atlas reader makes of the last mesh added to the test atlas.
AnatomyGeometry lastMesh(const TestAtlas& atlas) {
    const nlohmann::json& record = atlas.catalogue["meshes"].back();
    AnatomyMesh mesh;
    mesh.id = record["id"];
    mesh.vertexOffset = record["vertexOffset"];
    mesh.indexOffset = record["indexOffset"];
    mesh.vertexCount = record["vertexCount"];
    mesh.indexCount = record["indexCount"];
    return AnatomyGeometry(std::as_bytes(std::span(atlas.vertexFile.data(), atlas.vertexFile.size())), mesh);
}

AnatomyGeometry geometry(const std::vector<AtlasPoint>& positions, const std::vector<std::uint32_t>& indices) {
    TestAtlas atlas;
    atlas.addMesh("FJ1", "C1", positions, indices);
    return lastMesh(atlas);
}

/// The atlas point of a field point about the atlas origin.
AtlasPoint atlasPoint(FieldVector f) { return {-f.x, f.z, f.y}; }

TEST(ReferenceMesh, WeldsEqualPositionsAndMapsThemAboutTheCentre) {
    // Two triangles stored with a vertex per corner: 6 positions, 4 distinct.
    const FieldPart part = FieldPart::reference(
        geometry({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3, 4, 5}), {0.5f, 0, 2},
        false);
    const std::vector<FieldVector> vertices{{0.5f, -2, 0}, {-0.5f, -2, 0}, {-0.5f, -2, 1}, {0.5f, -2, 1}};
    EXPECT_EQ(part.vertices, vertices);
    EXPECT_EQ(part.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    // Both triangles face atlas +z, field +y.
    EXPECT_EQ(part.normals, std::vector<FieldVector>(4, FieldVector{0, 1, 0}));
}

TEST(ReferenceMesh, WeldsOnlyPositionsEqualInEveryComponent) {
    const float nextToOne = std::nextafter(1.0f, 2.0f);
    const struct {
        const char* name;
        AtlasPoint repeat;
        std::size_t vertices;
    } cases[] = {
        {"exact repeat", {1, 0, 0}, 3},
        {"last bit of x", {nextToOne, 0, 0}, 4},
        {"last bit of z", {1, 0, std::nextafter(0.0f, 1.0f)}, 4},
        {"negative zero", {1, -0.0f, -0.0f}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldPart part =
            FieldPart::reference(geometry({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, c.repeat}, {0, 1, 2, 0, 3, 2}), {}, false);
        EXPECT_EQ(part.vertices.size(), c.vertices);
        EXPECT_EQ(part.indices[4], c.vertices == 3 ? 1u : 3u);
    }
}

TEST(ReferenceMesh, WeightsEachFaceByItsCornerAngle) {
    // In field space: a right angle at a in the plane z = 0 (normal +z) and a 45° corner at a
    // in the plane x = 0 (normal +x); at c the angles are 45° and 90° the other way round.
    const FieldVector a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, d{0, 1, 1};
    const FieldPart part = FieldPart::reference(
        geometry({atlasPoint(a), atlasPoint(b), atlasPoint(c), atlasPoint(d)}, {0, 1, 2, 0, 2, 3}), {}, false);
    ASSERT_EQ(part.normals.size(), 4u);
    expectNear(part.normals[0], FieldVector{1, 0, 2} / std::sqrt(5.0f));
    expectNear(part.normals[2], FieldVector{2, 0, 1} / std::sqrt(5.0f));
    expectNear(part.normals[1], {0, 0, 1});
    expectNear(part.normals[3], {1, 0, 0});
}

TEST(ReferenceMesh, GivesVerticesOfDegenerateTrianglesOnlyTheHeadAxis) {
    // A proper triangle, then three collinear corners (one shared with it) and a vertex
    // that no triangle uses.
    const FieldPart part = FieldPart::reference(
        geometry({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}, {3, 0, 0}, {9, 9, 9}}, {0, 1, 2, 1, 3, 4}), {}, false);
    ASSERT_EQ(part.normals.size(), 6u);
    expectNear(part.normals[1], {0, 0, -1});  // the proper triangle's alone
    for (const std::size_t vertex : {3u, 4u, 5u}) EXPECT_EQ(part.normals[vertex], (FieldVector{0, 1, 0})) << vertex;
}

TEST(ReferenceMesh, RefinesMusclesOnce) {
    TestAtlas atlas;
    addBoxMesh(atlas, "FJ1431", "C1", {0, 0, 0}, {10, 20, 30});
    const AnatomyGeometry box = lastMesh(atlas);
    ASSERT_EQ(box.indices.size(), 36u);
    const FieldPart bone = FieldPart::reference(box, {5, 10, 15}, false);
    const FieldPart muscle = FieldPart::reference(box, {5, 10, 15}, true);
    EXPECT_EQ(bone.indices.size(), 36u);
    EXPECT_EQ(muscle.indices.size(), 4 * 36u);
    EXPECT_EQ(muscle.vertices.size(), 8u + 18u);  // a midpoint on each of the box's 18 edges
    FieldPart refined = bone;
    refined.refineMuscle();
    EXPECT_EQ(muscle, refined);
    for (const FieldVector& normal : bone.normals) EXPECT_NEAR(normal.length(), 1, 1e-6f);
}

TEST(ReferenceMesh, StopsWhenCancelled) {
    TestAtlas atlas;
    addBoxMesh(atlas, "FJ1", "C1", {0, 0, 0}, {1, 1, 1});
    std::stop_source source;
    source.request_stop();
    EXPECT_THROW(FieldPart::reference(lastMesh(atlas), {}, true, source.get_token()), Cancelled);
}

}  // namespace

}  // namespace varnholt
