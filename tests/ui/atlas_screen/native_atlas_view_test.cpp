// The atlas's 3D view on a real display (Mesa llvmpipe under Xvfb), over the shipped atlas
// and over small atlases the test writes: the L5–S1 boxes of smallTestAtlas(), the L5
// body FJ3168 selected at first.
// What is drawn and where the camera stands, when the scene is rebuilt, what a tap or a
// drag selects, a mesh the vertex file cannot give, and the report of each rebuild.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "atlas/atlas_workspace.h"
#include "atlas_screen/native_atlas_view.h"
#include "scene/orbit_control.h"
#include "scene/scene_light_units.h"
#include "scene/scene_view.h"
#include "support/atlas_files.h"
#include "support/file_bytes.h"
#include "support/qt_vector_near.h"
#include "support/test_folder.h"

namespace varnholt {
namespace {

const QSize kViewSize(320, 240);
const std::vector<std::string> kSegment{"FJ3165", "FJ3168", "FJ3216", "FJ3217", "FJ3393"};
const QVector3D kMeshColour(0.79f, 0.74f, 0.62f);
const QVector3D kSelectedColour(0.22f, 0.8f, 0.66f);

using test::expectNear;

class NativeAtlasViewTest : public testing::Test {
protected:
    TestFolder folder{currentTestName()};
    std::unique_ptr<AtlasWorkspace> atlas;
    std::unique_ptr<NativeAtlasView> view;

    /// Writes `files`, opens them and shows a view of them at kViewSize.
    void open(const TestAtlas& files, std::optional<std::filesystem::path> report = std::nullopt) {
        const std::filesystem::path bundle = folder / "bundle";
        std::filesystem::create_directory(bundle);
        files.write(bundle);
        open(QString::fromStdString(bundle.string()), std::move(report));
    }
    void open(const QString& bundle, std::optional<std::filesystem::path> report = std::nullopt) {
        atlas = std::make_unique<AtlasWorkspace>(ResourceBundle(bundle));
        ASSERT_FALSE(atlas->error()) << atlas->error()->toStdString();
        view = std::make_unique<NativeAtlasView>(*atlas, std::move(report));
        view->resize(kViewSize);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    scene::SceneView& sceneView() const { return *view->findChild<scene::SceneView*>(); }
    const scene::Entity& content() const { return *sceneView().content(); }
    const scene::Entity& camera() const { return *content().find(kAtlasCameraName); }

    /// The names of the scene's mesh nodes, in order.
    std::vector<std::string> meshNodes() const {
        std::vector<std::string> names;
        for (const auto& child : content().children())
            if (child->model()) names.push_back(child->name());
        return names;
    }
    QVector3D colourOf(const std::string& id) const {
        return std::get<scene::LambertMaterial>(content().find(id)->model()->material).diffuse;
    }
    /// Where the centre of the mesh's bounds is shown, in the view's points.
    QPointF shownCentre(const std::string& id) const {
        const QVector3D centre = AtlasWorkspace::scenePoint(atlas->catalog()->mesh(id)->center());
        return scene::projectToView(camera().worldMatrix(), *camera().camera(), QSizeF(sceneView().size()), centre);
    }
    /// The point of the view nearest the mesh's shown centre where a tap hits that mesh
    /// (searched on a grid of 2 points); fails the test when there is none.
    QPointF showing(const std::string& id) const {
        const QPointF centre = shownCentre(id);
        std::optional<QPointF> best;
        for (int y = 1; y < kViewSize.height(); y += 2)
            for (int x = 1; x < kViewSize.width(); x += 2) {
                const QPointF at(x, y);
                const auto hit = sceneView().pickAt(at, scene::PickTarget::meshes);
                if (hit && hit->entity->name() == id &&
                    (!best || QLineF(at, centre).length() < QLineF(*best, centre).length()))
                    best = at;
            }
        EXPECT_TRUE(best) << id << " is not shown";
        return best.value_or(centre);
    }
    /// Runs the rebuilds the workspace's changes asked for.
    static void settle() { QCoreApplication::processEvents(); }

    void send(QEvent::Type type, const QPointF& at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, sceneView().mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(&sceneView(), &event);
    }
    void click(const QPointF& at) {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, {});
        settle();
    }
};

TEST_F(NativeAtlasViewTest, ShowsTheShippedSegmentFromBehindWithL5InTheSelectionColour) {
    open(QStringLiteral(VARNHOLT_BUNDLE_DIR));
    EXPECT_EQ(meshNodes(), kSegment);
    for (const std::string& id : kSegment) {
        SCOPED_TRACE(id);
        EXPECT_EQ(colourOf(id), id == "FJ3168" ? kSelectedColour : kMeshColour);
    }

    // Behind the patient is −z in the scene, 3.4 framing radii from the centre.
    const QVector3D center = atlas->center();
    expectNear(camera().transform().translation, center + QVector3D(0, 0, -3.4f * atlas->extent()), 1e-5f);
    EXPECT_EQ(camera().camera()->verticalFieldOfView, 40);
    EXPECT_EQ(camera().camera()->nearPlane, 0.001f);
    EXPECT_EQ(camera().camera()->farPlane, 20);

    const QImage image = sceneView().grabFramebuffer();
    const auto pixel = [&image](const QPointF& at) {
        const QPointF scaled = at * image.devicePixelRatio();
        return image.pixelColor(int(scaled.x()), int(scaled.y()));
    };
    const QColor green = pixel(showing("FJ3168"));
    const QColor beige = pixel(showing("FJ3165"));
    const QColor ground = pixel({2, 2});
    EXPECT_GT(green.green(), green.blue());
    EXPECT_GT(green.blue(), green.red() + 40) << green.name().toStdString();
    EXPECT_GT(beige.red(), beige.green());
    EXPECT_GT(beige.green(), beige.blue()) << beige.name().toStdString();
    EXPECT_NEAR(ground.red(), 5, 1);
    EXPECT_NEAR(ground.green(), 10, 1);
    EXPECT_NEAR(ground.blue(), 13, 1);
}

/// A Lambert surface of `diffuse` (sRGB) under light of `strength` shader units, as shown.
QColor lit(const QVector3D& diffuse, float strength) {
    const auto decoded = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    const auto encoded = [](float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; };
    const auto channel = [&](float c) { return encoded(scene::toneMapped(decoded(c) * strength)); };
    return QColor::fromRgbF(channel(diffuse.x()), channel(diffuse.y()), channel(diffuse.z()));
}

TEST_F(NativeAtlasViewTest, LightsAFaceTurnedToTheCameraByTheOmniAndTheAmbientLight) {
    open(smallTestAtlas());
    // The box FJ3165's back face, where the view shows its centre, faces the camera and the
    // omni light beside it square on: 1100 and 180 of the nominal 1000 light it by 1.28.
    const QPointF other = shownCentre("FJ3165");
    ASSERT_EQ(sceneView().pickAt(other, scene::PickTarget::meshes)->entity->name(), "FJ3165");
    const QImage image = sceneView().grabFramebuffer();
    const QPointF scaled = other * image.devicePixelRatio();
    const QColor shown = image.pixelColor(int(scaled.x()), int(scaled.y()));
    const QColor expected = lit(kMeshColour, 1.1f + 0.18f);
    EXPECT_NEAR(shown.red(), expected.red(), 4) << shown.name().toStdString();
    EXPECT_NEAR(shown.green(), expected.green(), 4) << shown.name().toStdString();
    EXPECT_NEAR(shown.blue(), expected.blue(), 4) << shown.name().toStdString();
}

TEST_F(NativeAtlasViewTest, RebuildsOnlyWhenTheSceneKeyChanges) {
    open(smallTestAtlas());
    const scene::Entity* first = sceneView().content();
    const scene::SceneMesh* disc = content().find("FJ3217")->model()->mesh.get();

    view->refresh();
    view->refresh();
    atlas->setRegion(QStringLiteral("Другая область"));  // shows the segment as well
    atlas->setQuery(QStringLiteral("pars"));
    atlas->setTab(1);
    atlas->setLabels(false);
    settle();
    EXPECT_EQ(sceneView().content(), first);

    atlas->setProjection(AtlasProjection::anterior);
    settle();
    ASSERT_NE(sceneView().content(), first);
    EXPECT_EQ(meshNodes(), kSegment);
    EXPECT_GT(camera().transform().translation.z(), atlas->center().z());
    // The same scene mesh, so the GPU keeps its buffers.
    EXPECT_EQ(content().find("FJ3217")->model()->mesh.get(), disc);
}

TEST_F(NativeAtlasViewTest, FromAboveWithNothingVisibleTheCameraStandsAboveTheOrigin) {
    open(smallTestAtlas());
    atlas->select("FJ9999");
    atlas->setProjection(AtlasProjection::superior);
    settle();
    EXPECT_EQ(atlas->region(), QStringLiteral("Выбранная структура"));
    EXPECT_TRUE(meshNodes().empty());
    expectNear(camera().transform().translation, {0, 0.34f, 0}, 1e-5f);
    expectNear(camera().transform().rotation.rotatedVector({0, 0, -1}), {0, -1, 0}, 1e-5f);
}

TEST_F(NativeAtlasViewTest, ATapSelectsTheMeshUnderItAndNothingElseDoes) {
    open(smallTestAtlas());
    const QPointF disc = shownCentre("FJ3216");
    const scene::Entity* first = sceneView().content();
    const scene::Transform start = camera().transform();
    const auto* orbit = sceneView().findChild<scene::OrbitControl*>();
    ASSERT_NE(orbit, nullptr);
    ASSERT_TRUE(orbit->target());
    expectNear(*orbit->target(), atlas->center(), 1e-5f);

    click({2, 2});  // the background
    EXPECT_EQ(atlas->selectedID(), "FJ3168");
    EXPECT_EQ(sceneView().content(), first);

    // A drag that starts on a mesh turns the camera round the centre and selects nothing.
    send(QEvent::MouseButtonPress, disc, Qt::LeftButton);
    send(QEvent::MouseMove, disc + QPointF(30, 12), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, disc + QPointF(30, 12), {});
    settle();
    EXPECT_EQ(atlas->selectedID(), "FJ3168");
    EXPECT_EQ(sceneView().content(), first);
    EXPECT_NE(camera().transform(), start);
    EXPECT_NEAR(camera().transform().translation.distanceToPoint(atlas->center()),
                start.translation.distanceToPoint(atlas->center()), 1e-5f);

    // The tap lands where the turned camera shows the vertebra; the rebuild it causes
    // puts the camera back.
    click(shownCentre("FJ3165"));
    EXPECT_EQ(atlas->selectedID(), "FJ3165");
    EXPECT_EQ(atlas->region(), QStringLiteral("L5–S1"));
    EXPECT_EQ(colourOf("FJ3165"), kSelectedColour);
    EXPECT_EQ(colourOf("FJ3168"), kMeshColour);
    EXPECT_EQ(camera().transform(), start);
}

QJsonObject readReport(const std::filesystem::path& path) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(readBytes(path))).object();
}

QVector3D vectorOf(const QJsonValue& value) {
    const QJsonArray array = value.toArray();
    return {float(array[0].toDouble()), float(array[1].toDouble()), float(array[2].toDouble())};
}

TEST_F(NativeAtlasViewTest, ABrokenVisibleMeshGetsNoNodeAndNamesItsID) {
    TestAtlas files = smallTestAtlas();
    files.catalogue["meshes"][2]["indexOffset"] = files.vertexFile.size();  // FJ3216, past the end
    const std::filesystem::path report = folder / "atlas.json";
    open(files, report);
    EXPECT_EQ(atlas->error(), QStringLiteral("Повреждена геометрия FJ3216"));
    EXPECT_EQ(content().find("FJ3216"), nullptr);
    EXPECT_EQ(meshNodes(), (std::vector<std::string>{"FJ3165", "FJ3168", "FJ3217", "FJ3393"}));
    const QJsonObject written = readReport(report);
    EXPECT_EQ(written["meshes"].toInteger(-1), 4);
    EXPECT_EQ(written["vertices"].toInteger(-1), 5 * 8);  // the catalogue's counts, FJ3216 included
    EXPECT_EQ(written["error"].toString(), QStringLiteral("Повреждена геометрия FJ3216"));
}

TEST_F(NativeAtlasViewTest, WithoutTheVertexFileTheLoadingErrorStays) {
    const std::filesystem::path bundle = folder / "bundle";
    std::filesystem::create_directory(bundle);
    smallTestAtlas().write(bundle);
    std::filesystem::remove(bundle / "anatomy-ta2.json");  // the loading stops before the vertex file
    atlas = std::make_unique<AtlasWorkspace>(ResourceBundle(QString::fromStdString(bundle.string())));
    ASSERT_TRUE(atlas->error());
    const QString loading = *atlas->error();
    view = std::make_unique<NativeAtlasView>(*atlas, std::nullopt);
    view->resize(kViewSize);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(atlas->error(), loading);
    EXPECT_TRUE(meshNodes().empty());
}

TEST_F(NativeAtlasViewTest, EveryRebuildReplacesTheReport) {
    const std::filesystem::path report = folder / "atlas.json";
    open(smallTestAtlas(), report);
    struct stat status {};
    ASSERT_EQ(::stat(report.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const QJsonObject built = readReport(report);
    EXPECT_EQ(built.size(), 7);
    EXPECT_EQ(built["meshes"].toInteger(-1), 5);
    EXPECT_EQ(built["vertices"].toInteger(-1), 5 * 8);
    expectNear(vectorOf(built["center"]), atlas->center(), 1e-5f);
    EXPECT_NEAR(built["extent"].toDouble(), atlas->extent(), 1e-6);
    expectNear(vectorOf(built["camera"]), camera().transform().translation, 1e-5f);
    // The first scene is built once the view has its size.
    EXPECT_EQ(built["frame"].toArray(), QJsonArray({kViewSize.width(), kViewSize.height()}));
    EXPECT_EQ(built["error"].toString(), QString());

    atlas->setProjection(AtlasProjection::right);
    settle();
    const QJsonObject rebuilt = readReport(report);
    EXPECT_EQ(rebuilt.size(), 7);
    expectNear(vectorOf(rebuilt["camera"]), atlas->center() + QVector3D(3.4f * atlas->extent(), 0, 0), 1e-5f);
    EXPECT_EQ(rebuilt["frame"].toArray(), QJsonArray({kViewSize.width(), kViewSize.height()}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << "bundle and report only";
}

}  // namespace
}  // namespace varnholt
