// The operative field's scene: what is built and in which order, a field that works
// without its anatomy, and the update rules — the layers the route takes away, the
// marker, the event overlays, the key light and the instrument model — each run on a
// plain state value.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <variant>

#include "practice/field_factory.h"
#include "practice/fake_practice_model.h"
#include "simulator/curriculum.h"
#include "support/file_error_texts.h"

namespace varnholt {
namespace {

using nlohmann::json;
using scene::Entity;

// The smallest mesh the loader accepts: one triangle with legs of 0.01 and its normals along +z.
// It has no "texture" key, so no image file is needed in the folder.
json mesh(const std::string& name) {
    return {{"name", name},
            {"positions", {{0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}}},
            {"normals", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
            {"uv", {{0, 0}, {1, 0}, {0, 1}}},
            {"triangles", {0, 1, 2}},
            {"color", {0.5, 0.5, 0.5, 1}},
            {"roughness", 0.5},
            {"metallic", 0}};
}

// The prefix has to match, letter for letter, what the field factory puts before the loader's
// message.
QString loadErrorFor(std::string_view text) { return QStringLiteral("Поле не загружено: ") + QString::fromUtf8(text); }

// The generic lambda reads the intensity of whichever light type the variant holds. The entity
// must have a light, since the optional is dereferenced unchecked.
float intensityOf(const Entity& entity) {
    return std::visit([](const auto& light) { return light.intensity; }, *entity.light());
}

// A field built from a bundle whose mesh file holds the four layers the route takes away
// and one mesh ("dural_sac") that stays.
class FieldFactoryTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture, so a mesh file rewritten by one test never reaches
    // another.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        writeMeshFile(json{
            {"coordinates", "metres"},
            {"clinicallyValidated", false},
            {"meshes",
             {mesh("skin_layer"), mesh("bone_patch"), mesh("flavum_patch"), mesh("disc_fragment"), mesh("dural_sac")}}}
                          .dump());
    }

    void writeMeshFile(const std::string& text) {
        // The local QFile is closed, and so flushed, when this helper returns; a make() that
        // follows reads the complete text. Truncate keeps the tail of a longer earlier file from
        // staying behind a shorter one.
        QFile file(folder.filePath(QStringLiteral("operative-mesh.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), qint64(text.size()));
    }
    // The bundle is opened anew from the folder on each call, so the build sees the mesh file as
    // it is at that moment.
    std::unique_ptr<Entity> make(bool interactive = true) {
        return FieldFactory::make(model, interactive, ResourceBundle(folder.path()));
    }
    // An otherwise fresh session with labels shown and light 1, so states made here differ only in
    // their stage. Tests change single members of the result to isolate one rule.
    static FieldState stateAt(int64_t stageIndex) {
        TrainingSession session;
        session.stageIndex = stageIndex;
        return fieldState(session, true, 1);
    }
    static bool enabled(Entity& root, std::string_view name) {
        const Entity* entity = root.find(name);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A missing entity is recorded as a failure and then reads as disabled, so
        // EXPECT_FALSE(enabled(...)) cannot pass quietly on a misspelt name.
        EXPECT_NE(entity, nullptr) << name;
        return entity && entity->isEnabled();
    }

    QTemporaryDir folder;
    test::FakePracticeModel model;
};

TEST_F(FieldFactoryTest, BuildsTheFieldInItsOrderWithTheSceneValues) {
    const auto root = make();
    EXPECT_EQ(root->name(), kFieldRootName);
    EXPECT_EQ(root->transform(), scene::Transform{});
    std::vector<std::string> names;
    for (const auto& child : root->children()) names.push_back(child->name());
    EXPECT_EQ(names, (std::vector<std::string>{"anatomy", "fieldLight", "fillLight", "trainingTarget", "virtualTool",
                                               "bloodOverlay", "duralTearOverlay"}));
    // One child for each of the five meshes that SetUp writes.
    EXPECT_EQ(root->find("anatomy")->children().size(), 5u);
    EXPECT_FALSE(model.modelLoadError());

    const Entity& key = *root->find(kFieldLightName);
    ASSERT_TRUE(key.light() && std::holds_alternative<scene::DirectionalLight>(*key.light()));
    EXPECT_EQ(intensityOf(key), 1000);  // the build ends with an update from the model's light 1
    // QQuaternion takes the scalar first. 0.98078525 is cos(11.25°) and 0.19509031 is sin(11.25°),
    // so the light is turned by twice that angle, -22.5° about x.
    EXPECT_TRUE(qFuzzyCompare(key.transform().rotation, QQuaternion(0.98078525f, -0.19509031f, 0, 0)));
    const Entity& fill = *root->find(kFillLightName);
    ASSERT_TRUE(fill.light() && std::holds_alternative<scene::OmniLight>(*fill.light()));
    EXPECT_EQ(std::get<scene::OmniLight>(*fill.light()).intensity, 20);
    EXPECT_EQ(std::get<scene::OmniLight>(*fill.light()).attenuationRadius, 1);
    EXPECT_EQ(fill.transform().translation, QVector3D(0, 0, 0.2f));

    const Entity& marker = *root->find(kTrainingTargetName);
    // The visible marker reaches 0.003 from its centre while its collision radius below is 0.012,
    // so the area that takes a tap is four times as wide as what is drawn.
    EXPECT_NEAR(marker.model()->mesh->bounds().maximum.x(), 0.003f, 1e-6f);
    const auto& markerMaterial = std::get<scene::UnlitMaterial>(marker.model()->material);
    EXPECT_FLOAT_EQ(markerMaterial.opacity, 0.7f);
    EXPECT_TRUE(scene::isTransparent(marker.model()->material));
    ASSERT_TRUE(marker.collision());
    EXPECT_EQ(marker.collision()->radius, 0.012f);

    const Entity& tool = *root->find(kVirtualToolName);
    EXPECT_EQ(tool.transform().translation, QVector3D(0.06f, 0.01f, 0.12f));
    // The holder has one child, the model of the selected tool; a fresh session gives the pointer.
    ASSERT_EQ(tool.children().size(), 1u);
    EXPECT_EQ(tool.children()[0]->name(), "pointer");

    const Entity& blood = *root->find(kBloodOverlayName);
    // Both overlays exist from the start and are merely disabled while no event is active, so an
    // update has only to switch them.
    EXPECT_FALSE(blood.isEnabled());
    EXPECT_EQ(blood.transform().scale, QVector3D(1.2f, 1.4f, 0.035f));
    EXPECT_EQ(blood.transform().translation, QVector3D(0, -0.01f, 0.028f));
    EXPECT_EQ(std::get<scene::PbrMaterial>(blood.model()->material).tint, QVector3D(0.28f, 0.005f, 0.012f));
    const Entity& tear = *root->find(kDuralTearOverlayName);
    EXPECT_FALSE(tear.isEnabled());
    EXPECT_EQ(tear.transform().translation, QVector3D(0, 0, 0.014f));
    EXPECT_NEAR(tear.model()->mesh->bounds().maximum.y(), 0.0075f, 1e-6f);
}

TEST_F(FieldFactoryTest, OnlyAnInteractiveFieldCanBeTapped) {
    // The temporary root lives until the end of the full expression, so the marker found in it is
    // still valid when collision() is read.
    EXPECT_FALSE(make(false)->find(kTrainingTargetName)->collision());
}

TEST_F(FieldFactoryTest, TheBuildAlreadyShowsTheModelsState) {
    // The state is arranged before make(), so these expectations hold only if the build itself
    // applies the model's state. Stage 3 is the first without the skin and still has the bone,
    // which tells a correct stage from a field with all layers or none.
    model.arrangeSession([](TrainingSession& session) {
        session.stageIndex = 3;
        session.selectedTool = SurgicalTool::drill;
        session.complication = Complication::duralTear;
    });
    model.setShowLabels(false);
    const auto root = make();
    EXPECT_FALSE(enabled(*root, "skin_layer"));
    EXPECT_TRUE(enabled(*root, "bone_patch"));
    EXPECT_FALSE(enabled(*root, kTrainingTargetName));
    EXPECT_TRUE(enabled(*root, kDuralTearOverlayName));
    EXPECT_EQ(root->find(kVirtualToolName)->children()[0]->name(), "drill");
}

TEST_F(FieldFactoryTest, AFailedAnatomyLoadIsReportedAndTheRestOfTheFieldWorks) {
    struct Case {
        const char* what;
        std::optional<std::string> meshFile;  // nothing: no file in the bundle
        bool bundle;
        std::string_view error;
    };
    // Each row breaks the load at a different point: no file, text that does not parse, JSON
    // without "clinicallyValidated", and no bundle at all. The last gives the same message as a
    // missing file.
    const Case cases[] = {
        {"no mesh file", std::nullopt, true, file_text::kNoSuchFile},
        {"not JSON", "{meshes", true, file_text::kDataMalformed},
        {"a required key missing", R"({"coordinates": "m", "meshes": []})", true, file_text::kDataMissing},
        {"no resource bundle", std::nullopt, false, file_text::kNoSuchFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file that SetUp or the previous row left, so a row without meshFile really
        // runs without one.
        QFile::remove(folder.filePath(QStringLiteral("operative-mesh.json")));
        if (c.meshFile) writeMeshFile(*c.meshFile);
        // A new model for each row: an error kept from the row before could otherwise meet the
        // expectation.
        test::FakePracticeModel fresh;
        const auto root = FieldFactory::make(
            fresh, true, c.bundle ? std::optional<ResourceBundle>(ResourceBundle(folder.path())) : std::nullopt);
        EXPECT_EQ(fresh.modelLoadError(), loadErrorFor(c.error));
        EXPECT_EQ(root->find("anatomy"), nullptr);
        // The usual seven children less "anatomy". The marker, instrument and key light are then
        // checked to show that the closing update still ran.
        EXPECT_EQ(root->children().size(), 6u);
        EXPECT_TRUE(enabled(*root, kTrainingTargetName));
        EXPECT_EQ(root->find(kVirtualToolName)->children().size(), 1u);
        EXPECT_EQ(intensityOf(*root->find(kFieldLightName)), 1000);
    }
}

TEST_F(FieldFactoryTest, ASuccessfulBuildLeavesAnEarlierLoadErrorForTheScreenToClear) {
    model.setModelLoadError(QStringLiteral("Поле не загружено: раньше"));
    // The returned field is dropped at once; only what the build does to the model matters here.
    make();
    EXPECT_EQ(model.modelLoadError(), QStringLiteral("Поле не загружено: раньше"));
}

TEST_F(FieldFactoryTest, LayersGoAsTheRouteAdvancesAndComeBackWithANewSession) {
    const auto root = make();
    // A nested layer is found too, and a mesh that is no layer is left as it is.
    Entity& nested = root->find("dural_sac")->addChild(std::make_unique<Entity>("disc_fragment"));
    // Switched off by hand, so each row can show that an update does not turn a mesh back on when
    // it is not one of the four layers.
    root->find("dural_sac")->setEnabled(false);

    struct Row {
        int64_t stage;
        bool skin, bone, flavum, fragment;
    };
    // The rows sit on both sides of each change: skin goes at 3, bone at 6, flavum at 7 and the
    // fragment at 9. Stage 0 comes last on the same root, so the layers have to be switched on
    // again and not just left alone.
    const Row rows[] = {
        {2, true, true, true, true},     {3, false, true, true, true},     {5, false, true, true, true},
        {6, false, false, true, true},   {7, false, false, false, true},   {8, false, false, false, true},
        {9, false, false, false, false}, {12, false, false, false, false}, {0, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        FieldFactory::update(*root, stateAt(row.stage));
        EXPECT_EQ(enabled(*root, "skin_layer"), row.skin);
        EXPECT_EQ(enabled(*root, "bone_patch"), row.bone);
        EXPECT_EQ(enabled(*root, "flavum_patch"), row.flavum);
        EXPECT_EQ(enabled(*root, "disc_fragment"), row.fragment);
        EXPECT_EQ(nested.isEnabled(), row.fragment);
        EXPECT_FALSE(enabled(*root, "dural_sac"));
    }
}

TEST_F(FieldFactoryTest, TheMarkerStandsOnTheCurrentTargetWhileLabelsAreShownInAnActiveSession) {
    const auto root = make();
    const Entity& marker = *root->find(kTrainingTargetName);
    for (int64_t stage = 0; stage < Curriculum::kStageCount; ++stage) {
        SCOPED_TRACE(stage);
        FieldFactory::update(*root, stateAt(stage));
        const Point3 centre = Curriculum::stages()[std::size_t(stage)].position;
        // The marker floats 0.004 above the target along z: a target at z 0.020 puts it at 0.024.
        EXPECT_EQ(marker.transform().translation, QVector3D(centre.x, centre.y, centre.z + 0.004f));
        EXPECT_TRUE(marker.isEnabled());
    }

    struct Row {
        const char* what;
        bool showLabels, exam, ended, shown;
    };
    // Each of the first three rows has one reason to hide the marker. The last removes them all on
    // the same root, so the marker has to come back.
    const Row rows[] = {
        {"labels off", false, false, false, false},
        {"exam", true, true, false, false},
        {"ended", true, false, true, false},
        {"labels on again", true, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FieldState state = stateAt(4);
        state.showLabels = row.showLabels;
        state.exam = row.exam;
        state.ended = row.ended;
        FieldFactory::update(*root, state);
        EXPECT_EQ(marker.isEnabled(), row.shown);
        const Point3 centre = Curriculum::stages()[4].position;
        // The position is checked in the hidden rows too: an update places the marker whether or
        // not it is shown.
        EXPECT_EQ(marker.transform().translation, QVector3D(centre.x, centre.y, centre.z + 0.004f));
    }
}

TEST_F(FieldFactoryTest, TheOverlaysFollowTheActiveEvent) {
    const auto root = make();
    struct Row {
        std::optional<Complication> event;
        bool blood, tear;
    };
    // All rows run on one root, so a row with false after one with true also proves that an
    // overlay is switched off again. The closing row without an event covers the end of a
    // complication.
    const Row rows[] = {
        {Complication::venousBleeding, true, false},
        {Complication::obscuredView, true, false},
        {Complication::duralTear, false, true},
        {Complication::neuralAlert, false, false},
        {Complication::vascularEmergency, true, false},
        {Complication::wrongLevel, false, false},
        {Complication::trackingLoss, false, false},
        {Complication::preparationMismatch, false, false},
        {Complication::hypertension, false, false},
        {Complication::inadequateAnesthesia, false, false},
        {Complication::unexpectedConsciousnessChange, false, false},
        {Complication::handoverIncomplete, false, false},
        {std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event ? rawValue(*row.event) : "none");
        FieldState state = stateAt(5);
        state.complication = row.event;
        FieldFactory::update(*root, state);
        EXPECT_EQ(enabled(*root, kBloodOverlayName), row.blood);
        EXPECT_EQ(enabled(*root, kDuralTearOverlayName), row.tear);
    }
}

TEST_F(FieldFactoryTest, TheKeyLightFollowsTheLightControl) {
    const auto root = make();
    // Intensity is 1000 times the control: 0.4 gives 400. The comparison allows for float
    // rounding, since 0.4 has no exact binary form. Starting at 0 shows that the light can go
    // fully dark and come back.
    for (const auto& [light, intensity] : std::vector<std::pair<double, float>>{{0, 0}, {1, 1000}, {0.4, 400}}) {
        FieldState state = stateAt(0);
        state.light = light;
        FieldFactory::update(*root, state);
        EXPECT_FLOAT_EQ(intensityOf(*root->find(kFieldLightName)), intensity) << light;
    }
}

TEST_F(FieldFactoryTest, TheInstrumentIsRebuiltOnlyWhenTheToolChanges) {
    const auto root = make();
    const Entity& holder = *root->find(kVirtualToolName);
    FieldState state = stateAt(1);
    state.selectedTool = SurgicalTool::scalpel;
    FieldFactory::update(*root, state);
    ASSERT_EQ(holder.children().size(), 1u);
    // The address is kept to compare identity: a rebuilt scalpel would have the same name but be
    // another object. The holder owns its children, so this pointer must not be followed once the
    // tool has changed.
    const Entity* scalpel = holder.children()[0].get();
    EXPECT_EQ(scalpel->name(), "scalpel");

    state.stageIndex = 2;  // anything else may change
    FieldFactory::update(*root, state);
    ASSERT_EQ(holder.children().size(), 1u);
    EXPECT_EQ(holder.children()[0].get(), scalpel);

    state.selectedTool = SurgicalTool::kerrison;
    FieldFactory::update(*root, state);
    ASSERT_EQ(holder.children().size(), 1u);
    EXPECT_EQ(holder.children()[0]->name(), "kerrison");
}

TEST_F(FieldFactoryTest, TheInstrumentHolderIsNeverMovedByAnUpdate) {
    const auto root = make();
    Entity& holder = *root->find(kVirtualToolName);
    // Differs from the built position (0.06, 0.01, 0.12), so an update that put the holder back
    // would be noticed.
    holder.transform().translation = {0.01f, 0.02f, 0.03f};  // where a tap put it
    FieldFactory::update(*root, stateAt(7));
    EXPECT_EQ(holder.transform().translation, QVector3D(0.01f, 0.02f, 0.03f));
}

TEST(FieldFactoryUpdate, EveryRuleWhoseEntityIsMissingIsSkipped) {
    // A root with no children at all: each rule has to cope with find() returning null, and none
    // may create what it misses.
    Entity empty("fieldRoot");
    FieldFactory::update(empty, FieldState{});
    EXPECT_TRUE(empty.children().empty());

    // A key light that is not directional keeps its intensity; the other rules still run.
    Entity root("fieldRoot");
    Entity& key = root.addChild(std::make_unique<Entity>("fieldLight"));
    // On a directional light the control value 1.5 would give 1500; this omni light has to keep
    // its 7.
    key.setLight(scene::OmniLight{7, 0});
    Entity& tear = root.addChild(std::make_unique<Entity>("duralTearOverlay"));
    FieldState state;
    state.light = 1.5;
    // There is no blood overlay to show for this event, yet the tear overlay must still be
    // switched off. That shows a rule without its entity does not stop the ones that have theirs.
    state.complication = Complication::venousBleeding;
    FieldFactory::update(root, state);
    EXPECT_EQ(intensityOf(key), 7);
    EXPECT_FALSE(tear.isEnabled());
    EXPECT_EQ(root.children().size(), 2u);
}

}  // namespace
}  // namespace varnholt
