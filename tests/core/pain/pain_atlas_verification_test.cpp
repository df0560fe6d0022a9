// The body surface of the pain maps is accepted only as exactly the bundled mesh: each
// check of its catalogue record fails on its own, with every other field left right.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "anatomy_atlas_constants.h"
#include "atlas/atlas_error.h"
#include "pain_atlas_fixture.h"

namespace varnholt {

namespace {

using pain_test::bundledAtlas;
using pain_test::surfaceRecord;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

PainAtlas atlasWith(const std::function<void(AnatomyAtlas&)>& change) {
    AnatomyAtlas catalogue = bundledAtlas().catalogue;
    change(catalogue);
    return PainAtlas(catalogue, bundledAtlas().bytes());
}

TEST(PainAtlasVerification, TheBundledSurfaceIsAcceptedWithItsBox) {
    const PainAtlas atlas = atlasWith([](AnatomyAtlas&) {});
    AnatomyAtlas catalogue = bundledAtlas().catalogue;
    const AnatomyMesh& record = surfaceRecord(catalogue);
    EXPECT_EQ(atlas.lower(), record.bounds[0]);
    EXPECT_EQ(atlas.upper(), record.bounds[1]);
    EXPECT_EQ(atlas.surface().positions.size(), 102'467u);
    EXPECT_EQ(atlas.surface().indices.size(), 610'146u);
}

struct RefusedRecord {
    const char* name;
    std::function<void(AnatomyMesh&)> change;
};

class PainAtlasRefusal : public ::testing::TestWithParam<RefusedRecord> {};

TEST_P(PainAtlasRefusal, ThrowsAtlasError) {
    EXPECT_THROW(atlasWith([](AnatomyAtlas& catalogue) { GetParam().change(surfaceRecord(catalogue)); }), AtlasError);
}

const RefusedRecord kRefusedRecords[] = {
    {"NoMeshOfTheSurfaceID", [](AnatomyMesh& m) { m.id = "FJ2811"; }},
    {"SurfaceIDInLowerCase", [](AnatomyMesh& m) { m.id = "fj2810"; }},
    {"AnotherConcept", [](AnatomyMesh& m) { m.conceptID = "FMA7164"; }},
    // One triangle fewer or more would still read from the file: only the count check stops it.
    {"OneTriangleFewer", [](AnatomyMesh& m) { m.indexCount -= 3; }},
    {"OneTriangleMore", [](AnatomyMesh& m) { m.indexCount += 3; }},
    {"OneIndexFewer", [](AnatomyMesh& m) { m.indexCount -= 1; }},
    {"OneIndexMore", [](AnatomyMesh& m) { m.indexCount += 1; }},
    {"OneVertexFewer", [](AnatomyMesh& m) { m.vertexCount -= 1; }},
    {"OneVertexMore", [](AnatomyMesh& m) { m.vertexCount += 1; }},
    {"DigestOfAnotherMesh", [](AnatomyMesh& m) { m.sourceSHA256 = std::string(64, 'a'); }},
    // The second digest is accepted of anchors only, never as the catalogue's.
    {"TheSecondAcceptedDigest", [](AnatomyMesh& m) { m.sourceSHA256 = std::string(kAtlasSurfaceSecondSHA256); }},
    {"DigestInUpperCase",
     [](AnatomyMesh& m) {
         for (char& c : m.sourceSHA256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
     }},
    {"LowerCornerNaN", [](AnatomyMesh& m) { m.bounds[0][0] = kNaN; }},
    {"UpperCornerNaN", [](AnatomyMesh& m) { m.bounds[1][1] = kNaN; }},
    {"LowerCornerInfinite", [](AnatomyMesh& m) { m.bounds[0][2] = -kInfinity; }},
    {"UpperCornerInfinite", [](AnatomyMesh& m) { m.bounds[1][0] = kInfinity; }},
    // A box without height would give the pictures an infinite scale.
    {"FlatBox", [](AnatomyMesh& m) { m.bounds[1][2] = m.bounds[0][2]; }},
    {"UpsideDownBox", [](AnatomyMesh& m) { std::swap(m.bounds[0][2], m.bounds[1][2]); }},
    {"BoxTooFlatForAFiniteScale",
     [](AnatomyMesh& m) {
         m.bounds[0][2] = 0.0f;
         m.bounds[1][2] = 1e-40f;  // 976 / 1e-40 overflows a float
     }},
    // The geometry reader's own refusal passes through.
    {"VertexBlockPastTheFile",
     [](AnatomyMesh& m) { m.vertexOffset = static_cast<std::int64_t>(bundledAtlas().vertexFile.size()); }},
};

INSTANTIATE_TEST_SUITE_P(EachCheck, PainAtlasRefusal, ::testing::ValuesIn(kRefusedRecords),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PainAtlasVerification, OnlyTheFirstRecordOfTheSurfaceIDCounts) {
    const auto withCopy = [](bool wrongFirst) {
        return [wrongFirst](AnatomyAtlas& catalogue) {
            AnatomyMesh wrong = surfaceRecord(catalogue);
            wrong.conceptID = "FMA7164";
            catalogue.meshes.insert(wrongFirst ? catalogue.meshes.begin() : catalogue.meshes.end(), wrong);
        };
    };
    EXPECT_THROW(atlasWith(withCopy(true)), AtlasError);
    EXPECT_NO_THROW(atlasWith(withCopy(false)));
}

TEST(PainAtlasVerification, TheBoxNeedsHeightOnlyUpwards) {
    // Flat in x and y the pictures still have a scale.
    EXPECT_NO_THROW(atlasWith([](AnatomyAtlas& catalogue) {
        AnatomyMesh& m = surfaceRecord(catalogue);
        m.bounds[1][0] = m.bounds[0][0];
        m.bounds[1][1] = m.bounds[0][1];
    }));
}

}  // namespace

}  // namespace varnholt
