// Loading the operative field's anatomy from a resource bundle: the ordered checks with
// the platform's texts, the texture rule, and the resource that ships with the program.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scene/native_field_asset.h"
#include "simulator/curriculum.h"
#include "simulator/field_mesh_file.h"
#include "support/file_error_texts.h"

namespace varnholt::scene {
namespace {

using nlohmann::json;

// A square of two triangles over four vertices, so 3 is the highest valid index and 4 the first
// invalid one. Roughness and metallic differ, which would reveal a mix-up of the two.
json mesh(const std::string& name) {
    return {{"name", name},
            {"positions", {{0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}, {0.01, 0.01, 0}}},
            {"normals", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
            {"uv", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
            {"triangles", {0, 1, 2, 2, 1, 3}},
            {"color", {0.2, 0.4, 0.6, 1}},
            {"roughness", 0.5},
            {"metallic", 0.25}};
}

class NativeFieldAssetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        // WriteOnly on its own truncates in QFile, so the table tests can write the same name
        // again for each row.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeMeshes(const std::vector<json>& meshes) {
        // Going through array_t keeps an empty list an empty JSON array, which the test without
        // meshes needs.
        const json document = {{"coordinates", "metres"},
                               {"clinicallyValidated", false},
                               {"meshes", json::array_t(meshes.begin(), meshes.end())}};
        write(QStringLiteral("operative-mesh.json"), QByteArray::fromStdString(document.dump()));
    }
    void writePng(const QString& name, QColor colour) {
        QImage image(4, 4, QImage::Format_RGBA8888);
        image.fill(colour);
        // An ASSERT in a helper ends only the helper: the calling test records the failure and
        // runs on.
        ASSERT_TRUE(image.save(folder.filePath(name), "PNG"));
    }
    std::unique_ptr<Entity> load() { return NativeFieldAsset::load(ResourceBundle(folder.path())); }
    // Turns the outcome into text, the exception's message or "loaded", so a table row can expect
    // success or a given error in the same column.
    std::string failure() {
        try {
            load();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "loaded";
    }
    // The entity must have a model, and std::get throws if its material is of another kind. The
    // reference points into the entity, so the loaded tree has to outlive it.
    static const PbrMaterial& materialOf(const Entity& entity) {
        return std::get<PbrMaterial>(entity.model()->material);
    }

    QTemporaryDir folder;
};

TEST_F(NativeFieldAssetTest, BuildsOneModelPerMeshInFileOrder) {
    writeMeshes({mesh("skin_layer"), mesh("bone_patch"), mesh("bone_patch")});
    const auto anatomy = load();
    EXPECT_EQ(anatomy->name(), "anatomy");
    // The root only groups the meshes and has no geometry of its own.
    EXPECT_FALSE(anatomy->model());
    ASSERT_EQ(anatomy->children().size(), 3u);
    EXPECT_EQ(anatomy->childrenWithGeometry(), 3u);
    const Entity& first = *anatomy->children()[0];
    EXPECT_EQ(first.name(), "skin_layer");
    EXPECT_EQ(first.transform(), Transform{});
    EXPECT_EQ(first.model()->mesh->name(), "skin_layer");
    EXPECT_EQ(first.model()->mesh->positions()[3], QVector3D(0.01f, 0.01f, 0));
    EXPECT_EQ(first.model()->mesh->uvs()[2], QVector2D(0, 1));  // used as stored, not flipped
    EXPECT_EQ(first.model()->mesh->indices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
    const PbrMaterial& material = materialOf(first);
    EXPECT_EQ(material.tint, QVector3D(0.2f, 0.4f, 0.6f));
    EXPECT_FLOAT_EQ(material.roughness, 0.5f);
    EXPECT_FLOAT_EQ(material.metallic, 0.25f);
    EXPECT_FLOAT_EQ(material.opacity, 1);
    EXPECT_FALSE(material.texture);
    // Two meshes of one name give two models of that name.
    EXPECT_EQ(anatomy->children()[1]->name(), "bone_patch");
    EXPECT_EQ(anatomy->children()[2]->name(), "bone_patch");
}

TEST_F(NativeFieldAssetTest, AnEmptyMeshListGivesAnatomyWithoutChildren) {
    writeMeshes({});
    EXPECT_TRUE(load()->children().empty());
}

TEST_F(NativeFieldAssetTest, AMissingFileIsNoSuchFile) { EXPECT_EQ(failure(), file_text::kNoSuchFile); }

TEST_F(NativeFieldAssetTest, TheFirstDamagedMeshFailsTheWholeLoad) {
    const std::string damaged(file_text::kFileDamaged);
    const struct {
        const char* label;
        std::function<void(json&)> change;
        std::string expected;
    } cases[] = {
        {"colour of 3",
         [](json& m) {
             // Colours need exactly four components: three here and five in the next row both
             // fail.
             m["color"] = {0.2, 0.4, 0.6};
         },
         damaged},
        {"colour of 5",
         [](json& m) {
             m["color"] = {0.2, 0.4, 0.6, 1, 1};
         },
         damaged},
        {"index equal to the vertex count", [](json& m) { m["triangles"][5] = 4; }, damaged},
        {"index one below", [](json& m) { m["triangles"][5] = 3; }, "loaded"},
        {"no vertices", [](json& m) { m["positions"] = m["normals"] = m["uv"] = json::array(); }, damaged},
        {"short normal",
         [](json& m) {
             // The count of normals still matches the vertices; only this one is a component
             // short, so the length of each entry is checked as well.
             m["normals"][1] = {0, 1};
         },
         damaged},
        {"missing uv", [](json& m) { m["uv"].erase(3); }, damaged},
        {"opaque despite alpha 0", [](json& m) { m["color"][3] = 0; }, "loaded"},
        {"missing key", [](json& m) { m.erase("metallic"); }, std::string(file_text::kDataMissing)},
    };
    for (const auto& testCase : cases) {
        // Built anew for each row, so the changes do not add up.
        json broken = mesh("flavum_patch");
        testCase.change(broken);
        // The damaged mesh stands between two good ones: one mesh already built before it does not
        // save the load.
        writeMeshes({mesh("skin_layer"), broken, mesh("disc_fragment")});
        EXPECT_EQ(failure(), testCase.expected) << testCase.label;
    }
}

TEST_F(NativeFieldAssetTest, MeshesAreCheckedAndBuiltOneAfterAnother) {
    // The first mesh passes the file checks but cannot be made (no triangles); the second is
    // damaged. The first failure met ends the load.
    json empty = mesh("skin_layer");
    empty["triangles"] = json::array();
    json damaged = mesh("bone_patch");
    damaged["color"] = {1, 1, 1};
    writeMeshes({empty, damaged});
    // Only the quoted mesh name is looked for, which is enough to show that the first mesh ended
    // the load and not the damaged second.
    EXPECT_NE(failure().find("«skin_layer»"), std::string::npos);

    // The same two meshes in reverse: now the damaged one is met first and its message wins.
    // Checking all meshes before building any would give this message in both orders.
    writeMeshes({damaged, empty});
    EXPECT_EQ(failure(), file_text::kFileDamaged);
}

TEST_F(NativeFieldAssetTest, TexturesAreLookedUpAsPngUnderTheirBaseName) {
    // Three different channel values, so swapped colour channels would show in the pixel check
    // below.
    writePng(QStringLiteral("tissue.png"), QColor(200, 100, 50));
    // The extension is replaced: "tissue.jpg" and "tissue" both find tissue.png. A name without a
    // matching file is no error, and the mesh keeps its plain colour. A name with a directory part
    // finds nothing here.
    const struct {
        const char* texture;
        bool textured;
    } cases[] = {
        {"tissue.jpg", true}, {"tissue", true}, {"tissue.png", true}, {"other.png", false}, {"../tissue.png", false}};
    for (const auto& testCase : cases) {
        json textured = mesh("skin_layer");
        textured["texture"] = testCase.texture;
        writeMeshes({textured});
        const auto anatomy = load();
        const PbrMaterial& material = materialOf(*anatomy->children()[0]);
        EXPECT_EQ(bool(material.texture), testCase.textured) << testCase.texture;
        // A texture replaces the colour; without one the colour stays.
        EXPECT_EQ(material.tint, testCase.textured ? QVector3D(1, 1, 1) : QVector3D(0.2f, 0.4f, 0.6f))
            << testCase.texture;
        if (material.texture) {
            EXPECT_EQ(material.texture->image.format(), QImage::Format_RGBA8888);
            EXPECT_EQ(material.texture->image.pixelColor(1, 1), QColor(200, 100, 50));
            EXPECT_TRUE(material.texture->srgb);
        }
    }
}

TEST_F(NativeFieldAssetTest, APngThatDoesNotLoadFailsTheLoad) {
    // The file exists but is no image. Unlike a missing texture, which falls back to the colour,
    // this ends the load.
    write(QStringLiteral("tissue.png"), "not a png");
    json textured = mesh("skin_layer");
    textured["texture"] = "tissue.png";
    writeMeshes({textured});
    EXPECT_EQ(failure(), file_text::kFileDamaged);
}

TEST(ShippedOperativeMeshTest, LoadsWithTheRouteLayersAroundTheirStages) {
    // The macro has to expand to a string literal, as QStringLiteral accepts nothing else; the
    // build must define it as the bundle's directory.
    const auto anatomy = NativeFieldAsset::load(ResourceBundle(QStringLiteral(VARNHOLT_BUNDLE_DIR)));
    ASSERT_GE(anatomy->children().size(), 8u);
    // No child may lack geometry, so the two counts have to agree.
    EXPECT_EQ(anatomy->childrenWithGeometry(), anatomy->children().size());

    // Each layer the route takes away lies around the target of the stage that removes it.
    const std::pair<const char*, const char*> layers[] = {
        {"skin_layer", "access"}, {"bone_patch", "bone"}, {"flavum_patch", "ligament"}, {"disc_fragment", "fragment"}};
    for (const auto& [name, stageID] : layers) {
        const Entity* layer = anatomy->find(name);
        ASSERT_TRUE(layer) << name;
        const Bounds& bounds = layer->model()->mesh->bounds();
        for (const TrainingStage& stage : Curriculum::stages()) {
            if (stage.id != stageID) continue;
            const QVector3D target(stage.position.x, stage.position.y, stage.position.z);
            for (int axis = 0; axis < 3; ++axis) {
                // On each axis the target must lie between the layer's minimum and maximum. The
                // margin of 1e-6 absorbs float rounding when a target sits right on a face: with a
                // target at 0, a minimum of 0.0000005 still passes.
                EXPECT_LE(bounds.minimum[axis], target[axis] + 1e-6f) << name << " axis " << axis;
                EXPECT_GE(bounds.maximum[axis], target[axis] - 1e-6f) << name << " axis " << axis;
            }
        }
    }
    // The shipped skin has to find its image in the bundle. The bone patch is the counterpart, a
    // mesh that is shown in its plain colour.
    const PbrMaterial& skin = std::get<PbrMaterial>(anatomy->find("skin_layer")->model()->material);
    ASSERT_TRUE(skin.texture);
    EXPECT_EQ(skin.texture->image.size(), QSize(128, 128));
    EXPECT_FALSE(std::get<PbrMaterial>(anatomy->find("bone_patch")->model()->material).texture);
}

}  // namespace
}  // namespace varnholt::scene
