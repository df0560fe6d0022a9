// Where the five landmarks lie in the atlas: the disc centres from their bounds, the
// hindmost vertex of each vertebra from the vertex file, all about the L5–S1 centre; the
// first mesh of an id counts, and a missing or unreadable mesh fails.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "atlas/atlas_error.h"
#include "atlas/atlas_reference_points.h"
#include "support/atlas_files.h"
#include "support/folder_locator.h"
#include "support/test_folder.h"

namespace varnholt {

namespace {

using enum AtlasLandmark;

/// A vertex file written block by block, little-endian.
class VertexFile {
public:
    /// Appends a mesh's vertices and the indices of a fan over them; sets the record's blocks.
    void add(AnatomyMesh& mesh, const std::vector<AtlasPoint>& vertices) {
        mesh.vertexOffset = static_cast<std::int64_t>(bytes_.size());
        mesh.vertexCount = static_cast<std::int64_t>(vertices.size());
        for (const AtlasPoint& vertex : vertices)
            for (float coordinate : vertex) word(std::bit_cast<std::uint32_t>(coordinate));
        mesh.indexOffset = static_cast<std::int64_t>(bytes_.size());
        for (std::uint32_t corner = 1; corner + 1 < vertices.size(); ++corner) {
            word(0);
            word(corner);
            word(corner + 1);
        }
        mesh.indexCount = mesh.indexOffset == static_cast<std::int64_t>(bytes_.size())
                              ? 0
                              : (static_cast<std::int64_t>(bytes_.size()) - mesh.indexOffset) / 4;
    }
    std::span<const std::byte> bytes() const { return bytes_; }

private:
    void word(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::byte>(value >> shift));
    }
    std::vector<std::byte> bytes_{std::byte{0x5A}};  // one byte first: every block at an odd offset
};

AnatomyMesh boxMesh(std::string id, AtlasPoint minimum, AtlasPoint maximum) {
    AnatomyMesh mesh;
    mesh.id = std::move(id);
    mesh.conceptID = "FMA1";
    mesh.english = mesh.id;
    mesh.bounds = {minimum, maximum};
    mesh.lumbosacral = true;
    return mesh;
}

/// The centre of the L5–S1 disc's bounds below.
constexpr AtlasPoint kOrigin = {0.5f, 20, 1000.5f};

/// A catalogue of the five landmark meshes (and one other) with its vertex file.
struct LandmarkAtlas {
    AnatomyAtlas catalogue;
    VertexFile file;

    LandmarkAtlas() {
        catalogue.meshes = {
            boxMesh("FJ3200", {0, 0, 0}, {1, 1, 1}),
            boxMesh("FJ3165", {}, {}),
            boxMesh("FJ3216", {-12.5f, 2, 1021}, {13.5f, 38, 1031}),
            boxMesh("FJ3217", {-12, 5, 990.25f}, {13, 35, 1010.75f}),
            boxMesh("FJ3168", {}, {}),
            boxMesh("FJ3215", {-12, 1, 1060}, {12, 37, 1072.25f}),
        };
        // Two vertices share the greatest y of each vertebra.
        file.add(catalogue.meshes[1], {{0, 10, 1040}, {0.1f, 61.25f, 1051.7f}, {-2, 61.25f, 1049}, {3, 20, 1060}});
        file.add(catalogue.meshes[4], {{0, 10, 1000}, {0.25f, 57, 1020}, {4, 30, 1012}, {-0.5f, 57, 1011.9f}});
    }
    AnatomyMesh& mesh(std::string_view id) {
        for (AnatomyMesh& each : catalogue.meshes)
            if (each.id == id) return each;
        throw std::logic_error("no mesh " + std::string(id));
    }
    AtlasLandmarkPoints points() const { return atlasReferencePoints(catalogue, file.bytes()); }
};

/// A point less kOrigin, as the reference points take it: in single precision.
DICOMVector shifted(float x, float y, float z) {
    return {static_cast<double>(x - kOrigin[0]), static_cast<double>(y - kOrigin[1]),
            static_cast<double>(z - kOrigin[2])};
}

/// Every landmark of `expected` and no other, with exactly its point.
void expectPoints(const AtlasLandmarkPoints& points, const AtlasLandmarkPoints& expected) {
    EXPECT_EQ(points.size(), expected.size());
    for (const auto& [landmark, point] : expected) {
        ASSERT_TRUE(points.contains(landmark)) << rawValue(landmark);
        const DICOMVector actual = points.at(landmark);
        EXPECT_EQ(actual.x, point.x) << rawValue(landmark);
        EXPECT_EQ(actual.y, point.y) << rawValue(landmark);
        EXPECT_EQ(actual.z, point.z) << rawValue(landmark);
    }
}

/// The points of LandmarkAtlas: the centres of the discs' bounds and, of each vertebra, the
/// first of its two vertices with the greatest y.
AtlasLandmarkPoints landmarkAtlasPoints() {
    return {{disc34, shifted(0, 19, 1066.125f)},
            {disc45, shifted(0.5f, 20, 1026)},
            {disc51, {0, 0, 0}},
            {posterior4, shifted(0.1f, 61.25f, 1051.7f)},
            {posterior5, shifted(0.25f, 57, 1020)}};
}

TEST(AtlasReferencePoints, DiscCentresAndHindmostVerticesAboutTheL5S1Centre) {
    const LandmarkAtlas atlas;
    const AtlasLandmarkPoints points = atlas.points();

    expectPoints(points, landmarkAtlasPoints());
    // Subtracted before widening: the double difference of the same floats differs.
    EXPECT_NE(points.at(posterior4).x, 0.1f - static_cast<double>(kOrigin[0]));
}

TEST(AtlasReferencePoints, TheFirstMeshOfAnIdCounts) {
    LandmarkAtlas atlas;
    atlas.catalogue.meshes.push_back(boxMesh("FJ3217", {-50, -50, 0}, {50, 50, 10}));
    AnatomyMesh laterL5 = atlas.mesh("FJ3168");
    atlas.file.add(laterL5, {{0, 0, 0}, {0, 90, 0}, {1, 1, 1}});
    atlas.catalogue.meshes.push_back(laterL5);

    const AtlasLandmarkPoints points = atlas.points();

    expectPoints(points, landmarkAtlasPoints());
}

TEST(AtlasReferencePoints, AMissingOrUnreadableMeshFails) {
    struct Case {
        const char* name;
        void (*change)(LandmarkAtlas&);
    };
    const Case cases[] = {
        {"no FJ3165",
         [](LandmarkAtlas& a) { std::erase_if(a.catalogue.meshes, [](auto& m) { return m.id == "FJ3165"; }); }},
        {"no FJ3168",
         [](LandmarkAtlas& a) { std::erase_if(a.catalogue.meshes, [](auto& m) { return m.id == "FJ3168"; }); }},
        {"no FJ3215",
         [](LandmarkAtlas& a) { std::erase_if(a.catalogue.meshes, [](auto& m) { return m.id == "FJ3215"; }); }},
        {"no FJ3217",
         [](LandmarkAtlas& a) { std::erase_if(a.catalogue.meshes, [](auto& m) { return m.id == "FJ3217"; }); }},
        {"a vertebra's vertices past the end", [](LandmarkAtlas& a) { a.mesh("FJ3168").vertexOffset = 1'000'000; }},
        {"a vertebra without vertices", [](LandmarkAtlas& a) { a.mesh("FJ3165").vertexCount = 0; }},
    };
    for (const Case& c : cases) {
        LandmarkAtlas atlas;
        c.change(atlas);
        EXPECT_THROW(atlas.points(), AtlasError) << c.name;
    }
}

TEST(AtlasReferencePoints, ReadTheBundlesFilesOnEveryCall) {
    const TestFolder folder(currentTestName());
    TestAtlas atlas = smallTestAtlas();
    atlas.write(folder);

    // Boxes: the first corner of greatest y is (minimum x, maximum y, minimum z).
    expectPoints(atlasReferencePoints(folderLocator(folder)), {{disc34, {0, 0, 80}},
                                                               {disc45, {0, 0, 41}},
                                                               {disc51, {0, 0, 0}},
                                                               {posterior4, {-24, 18, 46}},
                                                               {posterior5, {-25, 18, 8}}});

    for (nlohmann::json& mesh : atlas.catalogue["meshes"])
        if (mesh["id"] == "FJ3217") mesh["bounds"] = {{-22, -16, 986}, {22, 16, 994}};
    atlas.write(folder);
    EXPECT_EQ(atlasReferencePoints(folderLocator(folder)).at(disc45), DICOMVector(0, 0, 51));
}

TEST(AtlasReferencePoints, FailWithoutEitherFile) {
    for (const char* missing : {"bodyparts3d.json", "bodyparts3d.bin"}) {
        const TestFolder folder(currentTestName());
        smallTestAtlas().write(folder);
        std::filesystem::remove(folder / missing);
        EXPECT_THROW(atlasReferencePoints(folderLocator(folder)), AtlasError) << missing;
    }
}

}  // namespace

}  // namespace varnholt
