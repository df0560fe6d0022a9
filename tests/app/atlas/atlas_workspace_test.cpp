// The atlas screen's model on small atlases written by the test and on the shipped one.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <filesystem>

#include "atlas/atlas_error.h"
#include "atlas/atlas_workspace.h"
#include "support/atlas_files.h"
#include "support/test_folder.h"

namespace varnholt {
namespace {

// Opens an atlas folder as a workspace and checks what its state gives: the region and selection
// decide the visible meshes, these decide the framing, and together with the projection they form
// the scene key. The query narrows the structure and term lists without touching the scene. Most
// tests write a small atlas, sometimes altered first, and then construct the workspace, whose
// loading error can be read at once. The constant below opens the message of each loading failure
// checked here.
constexpr char kPrefix[] = "Не удалось открыть данные атласа: ";

class AtlasWorkspaceTest : public testing::Test {
protected:
    TestFolder folder{currentTestName()};

    // Writes the files before constructing the workspace, since catalogue, terminology and error
    // are expected to be settled when the constructor returns. Changes to `atlas` must therefore
    // be made before this call.
    std::unique_ptr<AtlasWorkspace> open(const TestAtlas& atlas) {
        atlas.write(folder);
        return std::make_unique<AtlasWorkspace>(ResourceBundle(QString::fromStdString(folder.path().string())));
    }
};

// Keeps the order of the list, so comparisons with the result check the order of the meshes as
// well as their presence.
std::vector<std::string> ids(const std::vector<const AnatomyMesh*>& meshes) {
    std::vector<std::string> result;
    for (const AnatomyMesh* mesh : meshes) result.push_back(mesh->id);
    return result;
}

TEST_F(AtlasWorkspaceTest, StartsOnTheSegmentFromBehindWithL5Selected) {
    const auto atlas = open(smallTestAtlas());
    EXPECT_EQ(atlas->region(), QStringLiteral("L5–S1"));
    EXPECT_EQ(atlas->projection(), AtlasProjection::posterior);
    EXPECT_EQ(atlas->selectedID(), "FJ3168");
    EXPECT_TRUE(atlas->labels());
    EXPECT_EQ(atlas->tab(), 0);
    EXPECT_EQ(atlas->query(), QString());
    EXPECT_FALSE(atlas->error()) << atlas->error()->toStdString();
    EXPECT_EQ(atlas->annotations().size(), 7u);
    EXPECT_FALSE(atlas->binary().empty());
    // The key has three parts divided by colons: the visible mesh ids joined by commas, the
    // selected id, and the Russian name of the projection.
    EXPECT_EQ(atlas->sceneKey(), "FJ3165,FJ3168,FJ3216,FJ3217,FJ3393:FJ3168:Сзади");
}

// The small atlas has to give this same key, so a change to the segment's mesh ids must be made in
// both tests.
TEST_F(AtlasWorkspaceTest, ShippedAtlasGivesTheSegmentsSceneKey) {
    const AtlasWorkspace atlas(ResourceBundle(QStringLiteral(VARNHOLT_BUNDLE_DIR)));
    ASSERT_FALSE(atlas.error()) << atlas.error()->toStdString();
    EXPECT_EQ(atlas.sceneKey(), "FJ3165,FJ3168,FJ3216,FJ3217,FJ3393:FJ3168:Сзади");
}

TEST_F(AtlasWorkspaceTest, EmptyQueryListsEveryMeshAndABlankOneOnlyLabelledMeshes) {
    TestAtlas files = smallTestAtlas();
    addBoxMesh(files, "FJ9000", "FMA-missing", {0, 0, 0}, {1, 1, 1});  // concept not in the catalogue
    const auto atlas = open(files);
    // Seven meshes of the small atlas plus FJ9000. The single space below is not an empty query:
    // it goes through matching, which drops the mesh without a catalogued concept, and so even its
    // own id does not find it.
    EXPECT_EQ(atlas->filtered().size(), 8u);
    atlas->setQuery(QStringLiteral(" "));
    EXPECT_EQ(atlas->filtered().size(), 7u);
    atlas->setQuery(QStringLiteral("FJ9000"));
    EXPECT_TRUE(atlas->filtered().empty());
}

TEST_F(AtlasWorkspaceTest, QueriesIgnoreLetterCase) {
    TestAtlas files = smallTestAtlas();
    files.addTerm("TA2:7", "Dexter", "Right");
    const auto atlas = open(files);
    struct Case {
        const char* capitals;
        const char* lower;
    };
    // The middle pair needs case folding that covers Cyrillic, not ASCII letters alone. The loop
    // only compares the two spellings with each other, and two empty lists would also be equal, so
    // the checks after it fix actual results.
    for (const Case& c :
         {Case{"PARS FJ3217", "pars fj3217"}, Case{"РУССКИЙ FJ3168", "русский fj3168"}, Case{"DEXTER", "dexter"}}) {
        atlas->setQuery(QString::fromUtf8(c.capitals));
        const auto meshes = ids(atlas->filtered());
        const auto terms = atlas->terms();
        atlas->setQuery(QString::fromUtf8(c.lower));
        EXPECT_EQ(meshes, ids(atlas->filtered())) << c.capitals;
        EXPECT_EQ(terms, atlas->terms()) << c.capitals;
    }
    // The structure list looks for each word, the term list for the whole query.
    atlas->setQuery(QStringLiteral("FJ3217 PARS"));
    // The words are in reverse order here: the mesh is still found, but no term contains "FJ3217
    // PARS" as one string. With "PARS FJ3217" one term does.
    EXPECT_EQ(ids(atlas->filtered()), std::vector<std::string>{"FJ3217"});
    EXPECT_TRUE(atlas->terms().empty());
    atlas->setQuery(QStringLiteral("PARS FJ3217"));
    EXPECT_EQ(atlas->terms().size(), 1u);
    atlas->setQuery(QStringLiteral("DEXTER"));
    ASSERT_EQ(atlas->terms().size(), 1u);
    EXPECT_EQ(atlas->terms().front()->id, "TA2:7");
}

TEST_F(AtlasWorkspaceTest, SelectingOutsideTheRegionShowsTheStructureAlone) {
    const auto atlas = open(smallTestAtlas());
    // FJ3217 belongs to L5–S1, so the region stays. FJ3215 does not, and selecting it switches the
    // region to the selection alone.
    atlas->select("FJ3217");
    EXPECT_EQ(atlas->region(), QStringLiteral("L5–S1"));
    atlas->select("FJ3215");
    EXPECT_EQ(atlas->region(), QStringLiteral("Выбранная структура"));
    EXPECT_EQ(ids(atlas->visible()), std::vector<std::string>{"FJ3215"});
    atlas->select("FJ3165");  // lumbar, but the region stays on the selection alone
    EXPECT_EQ(atlas->region(), QStringLiteral("Выбранная структура"));
    EXPECT_EQ(ids(atlas->visible()), std::vector<std::string>{"FJ3165"});
    // Only an explicit setRegion() leaves the single-structure view. The lumbar region is the five
    // segment meshes followed by FJ3215, and the selected FJ3165 no longer limits the list.
    atlas->setRegion(QStringLiteral("Поясничный отдел"));
    EXPECT_EQ(ids(atlas->visible()),
              (std::vector<std::string>{"FJ3165", "FJ3168", "FJ3216", "FJ3217", "FJ3393", "FJ3215"}));
    // An unknown region name is not an error and does not empty the scene: five meshes are shown,
    // as many as in L5–S1.
    atlas->setRegion(QStringLiteral("что-то ещё"));
    EXPECT_EQ(atlas->visible().size(), 5u);
}

TEST_F(AtlasWorkspaceTest, FramesTheVisibleMeshes) {
    TestAtlas files = smallTestAtlas();
    // The bounds are overwritten in the catalogue entry, so the framing is tested on chosen
    // numbers whatever the vertices are. Both meshes lie outside L5–S1, so selecting one shows it
    // alone.
    files.addMesh("FJ9001", "FMA1000", {{0, 0, 0}}, {0, 0, 0})["bounds"] = {{0, 0, 0}, {0, 0, 0}};
    files.addMesh("FJ9002", "FMA1000", {{0, 0, 0}}, {0, 0, 0})["bounds"] = {{-100, 0, 0}, {100, 0, 0}};
    const auto atlas = open(files);
    atlas->select("FJ9001");
    // A mesh of zero size still gets an extent of 0.06 m, the lower limit that keeps the framing
    // from collapsing to a point.
    EXPECT_FLOAT_EQ(atlas->extent(), 0.06f);
    atlas->select("FJ9002");
    EXPECT_EQ(atlas->center(), QVector3D(0, 0, 0));
    // The bounds run from -100 to 100 mm along x, 200 mm in all; half of that is 100 mm, or 0.1 m.
    EXPECT_FLOAT_EQ(atlas->extent(), 0.1f);
    // With nothing visible the framing falls back to the origin and 0.1 m. The key keeps the
    // unknown id after an empty mesh list, hence the leading colon.
    atlas->select("FJ0000");  // no such mesh
    EXPECT_TRUE(atlas->visible().empty());
    EXPECT_EQ(atlas->center(), QVector3D(0, 0, 0));
    EXPECT_FLOAT_EQ(atlas->extent(), 0.1f);
    EXPECT_EQ(atlas->sceneKey(), ":FJ0000:Сзади");
    // The disc FJ3217 alone: its centre (0, 0, 1000) mm is (0, 1, 0) m, up being the head.
    atlas->select("FJ3217");
    atlas->setRegion(QStringLiteral("Выбранная структура"));
    EXPECT_TRUE(qFuzzyCompare(atlas->center(), QVector3D(0, 1, 0)));
}

TEST_F(AtlasWorkspaceTest, OnlyTheSceneEntersTheSceneKey) {
    const auto atlas = open(smallTestAtlas());
    const std::string key = atlas->sceneKey();
    // Query, tab and labels can change without giving a new key, while the projection below
    // changes its last part.
    atlas->setQuery(QStringLiteral("disc"));
    atlas->setTab(1);
    atlas->setLabels(false);
    EXPECT_EQ(atlas->sceneKey(), key);
    atlas->setProjection(AtlasProjection::right);
    EXPECT_EQ(atlas->sceneKey(), "FJ3165,FJ3168,FJ3216,FJ3217,FJ3393:FJ3168:Справа");
}

TEST_F(AtlasWorkspaceTest, WritingTheCurrentValueNotifiesNobody) {
    const auto atlas = open(smallTestAtlas());
    QSignalSpy query(atlas.get(), &AtlasWorkspace::queryChanged), tab(atlas.get(), &AtlasWorkspace::tabChanged),
        region(atlas.get(), &AtlasWorkspace::regionChanged),
        projection(atlas.get(), &AtlasWorkspace::projectionChanged),
        selection(atlas.get(), &AtlasWorkspace::selectedIDChanged), error(atlas.get(), &AtlasWorkspace::errorChanged),
        labels(atlas.get(), &AtlasWorkspace::labelsChanged);
    // These are the values a new workspace starts with, as the first test checks, so each setter,
    // and select() too, must see no difference and stay silent.
    atlas->setQuery(QString());
    atlas->setTab(0);
    atlas->setRegion(QStringLiteral("L5–S1"));
    atlas->setProjection(AtlasProjection::posterior);
    atlas->setSelectedID("FJ3168");
    atlas->setError(std::nullopt);
    atlas->setLabels(true);
    atlas->select("FJ3168");
    for (const QSignalSpy* spy : {&query, &tab, &region, &projection, &selection, &error, &labels})
        EXPECT_EQ(spy->count(), 0);
    // Each property now gets a different value once. A count of exactly one per spy also shows
    // that no setter sets off a second signal of another property, for example the selection
    // changing the region.
    atlas->setQuery(QStringLiteral("a"));
    atlas->setTab(1);
    atlas->setRegion(QStringLiteral("Поясничный отдел"));
    atlas->setProjection(AtlasProjection::left);
    atlas->setSelectedID("FJ3217");
    atlas->setError(QStringLiteral("x"));
    atlas->setLabels(false);
    for (const QSignalSpy* spy : {&query, &tab, &region, &projection, &selection, &error, &labels})
        EXPECT_EQ(spy->count(), 1);
}

// Loading goes catalogue, terminology, vertex file, and stops at the first failure: without the
// catalogue there is no terminology either, while a missing vertex file leaves both in place.
TEST_F(AtlasWorkspaceTest, KeepsWhatLoadedBeforeAFailure) {
    struct Case {
        const char* name;
        // Edits the atlas before it is written, whereas `remove` deletes a file afterwards. Either
        // may be an empty function, which the loop tests for before calling.
        std::function<void(TestAtlas&)> damage;
        std::function<void()> remove;
        // Only the start of the message after the common prefix. For damaged files it ends at the
        // colon, as the detail that follows is not compared.
        const char* description;
        bool catalogue, terminology;
    };
    // Returns a function instead of deleting at once, because the table is built before any files
    // are written.
    const auto removeFile = [this](const char* name) {
        return [this, name] { std::filesystem::remove(folder / name); };
    };
    const std::vector<Case> cases{
        {"no terminology",
         {},
         removeFile("anatomy-ta2.json"),
         "в данных программы нет файла «anatomy-ta2.json».",
         true,
         false},
        {"no catalogue",
         {},
         removeFile("bodyparts3d.json"),
         "в данных программы нет файла «bodyparts3d.json».",
         false,
         false},
        {"no vertex file",
         {},
         removeFile("bodyparts3d.bin"),
         "в данных программы нет файла «bodyparts3d.bin».",
         true,
         true},
        {"damaged catalogue",
         [](TestAtlas& atlas) { atlas.catalogue["meshes"][1]["vertexCount"] = 5.0; },
         {},
         "файл «bodyparts3d.json» повреждён: ",
         false,
         false},
        {"damaged terminology",
         [](TestAtlas& atlas) { atlas.terminology.erase("citation"); },
         {},
         "файл «anatomy-ta2.json» повреждён: ",
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAtlas files = smallTestAtlas();
        if (c.damage) c.damage(files);
        // All cases share one folder, so writing the atlas afresh restores what the previous case
        // removed or damaged.
        files.write(folder);
        if (c.remove) c.remove();
        const AtlasWorkspace atlas(ResourceBundle(QString::fromStdString(folder.path().string())));
        ASSERT_TRUE(atlas.error());
        const std::string error = atlas.error()->toStdString();
        // rfind() with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(error.rfind(std::string(kPrefix) + c.description, 0), 0u) << error;
        EXPECT_EQ(atlas.catalog().has_value(), c.catalogue);
        EXPECT_EQ(atlas.terminology().has_value(), c.terminology);
        // Annotations come with the terminology, while the structure list needs the catalogue
        // alone: all seven meshes are still listed without terms.
        EXPECT_EQ(atlas.annotations().empty(), !c.terminology);
        EXPECT_TRUE(atlas.binary().empty());
        EXPECT_EQ(atlas.filtered().size(), c.catalogue ? 7u : 0u);
    }
}

TEST_F(AtlasWorkspaceTest, DamagedCatalogueNamesTheValue) {
    TestAtlas files = smallTestAtlas();
    files.catalogue["meshes"][1]["vertexCount"] = 5.0;
    const auto atlas = open(files);
    ASSERT_TRUE(atlas->error());
    // The message gives the path of the bad value, with the index counted from zero: meshes[1] is
    // the second mesh.
    EXPECT_NE(atlas->error()->indexOf(QStringLiteral("meshes[1].vertexCount")), -1) << atlas->error()->toStdString();
}

TEST_F(AtlasWorkspaceTest, ReadsEachMeshOnceAndKeepsNothingOfABrokenOne) {
    TestAtlas files = smallTestAtlas();
    // The catalogue still loads with this count; the mistake comes to light only when the mesh's
    // geometry is asked for.
    files.catalogue["meshes"][0]["indexCount"] = 4;
    const auto atlas = open(files);
    const AnatomyMesh& disc = *atlas->catalog()->mesh("FJ3217");
    const AnatomyGeometry& first = atlas->geometry(disc);
    // Comparing addresses shows that the second call returns the stored geometry instead of
    // reading it again.
    EXPECT_EQ(&first, &atlas->geometry(disc));
    EXPECT_EQ(first.positions.size(), 8u);
    const AnatomyMesh& broken = *atlas->catalog()->mesh("FJ3165");
    EXPECT_THROW(atlas->geometry(broken), AtlasError);
    // The second call must throw as well: a failed read may not leave a partly filled entry that
    // would then be returned as valid.
    EXPECT_THROW(atlas->geometry(broken), AtlasError);
}

}  // namespace
}  // namespace varnholt
