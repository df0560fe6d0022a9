// An atlas mesh in the scene's frame: millimetres with z to the head become metres with y
// up, (x, z, −y) / 1000, normals turn alike and stay unit length, indices stay as read.
#include <gtest/gtest.h>

#include "atlas/anatomy_geometry.h"
#include "atlas_screen/atlas_scene_mesh.h"
#include "support/atlas_files.h"

namespace varnholt {
namespace {

TEST(AtlasSceneMesh, MapsMillimetresWithZUpToMetresWithYUp) {
    // One triangle in the plane x = 10 whose front faces +x: a normal along an axis shows
    // each mapped axis on its own.
    TestAtlas files;
    files.addMesh("FJ1", "FMA1", {{10, 20, 1000}, {10, 40, 1000}, {10, 20, 1030}}, {0, 1, 2});
    const AnatomyAtlas catalogue = AnatomyAtlas::decode(files.catalogue.dump());
    const auto bytes = std::as_bytes(std::span(files.vertexFile.data(), files.vertexFile.size()));
    const AnatomyGeometry geometry(bytes, catalogue.meshes.front());
    ASSERT_NEAR(geometry.normals[0][0], 1, 1e-6f);

    const auto mesh = atlasSceneMesh("FJ1", geometry);
    EXPECT_EQ(mesh->name(), "FJ1");
    const std::vector<QVector3D> positions{{0.01f, 1, -0.02f}, {0.01f, 1, -0.04f}, {0.01f, 1.03f, -0.02f}};
    ASSERT_EQ(mesh->positions().size(), 3u);
    for (std::size_t at = 0; at < 3; ++at) {
        EXPECT_NEAR(mesh->positions()[at].distanceToPoint(positions[at]), 0, 1e-6f) << at;
        EXPECT_NEAR(mesh->normals()[at].distanceToPoint({1, 0, 0}), 0, 1e-6f) << at;
    }
    EXPECT_EQ(mesh->indices(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(mesh->uvs().empty());

    // A normal towards the back (+y) points to −z in the scene, one to the head (+z) to +y.
    TestAtlas turned;
    turned.addMesh("FJ2", "FMA2", {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 10, 0}},
                   {0, 1, 2, 3, 4, 5});
    const AnatomyAtlas other = AnatomyAtlas::decode(turned.catalogue.dump());
    const auto otherBytes = std::as_bytes(std::span(turned.vertexFile.data(), turned.vertexFile.size()));
    const auto normals = atlasSceneMesh("FJ2", AnatomyGeometry(otherBytes, other.meshes.front()))->normals();
    EXPECT_NEAR(normals[0].distanceToPoint({0, 0, -1}), 0, 1e-6f);  // (b − a) × (c − a) = +y
    EXPECT_NEAR(normals[5].distanceToPoint({0, 1, 0}), 0, 1e-6f);   // +z
}

}  // namespace
}  // namespace varnholt
