// The operative field view: the scene seen through the preview camera, zoomed and shifted
// from the model, and a click on the projected target marker — only there — moving the
// instrument and making one contact with the current stage's target.
#include <QTest>

#include <gtest/gtest.h>

#include "practice/fake_practice_model.h"
#include "practice/operative_field_probe.h"
#include "simulator/curriculum.h"

namespace varnholt {
namespace {

using scene::Entity;

// One shown OperativeView over a recording model. SetUp attaches the probe and copies its pointers
// into the fixture; the tests then change the model and read the scene's entities, or click
// through the probe and read `model.contacts`.
class OperativeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(640, 480);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The probe's own assertions only return from `attach`. Without this wrapper SetUp would
        // go on after a failed search and use null pointers.
        ASSERT_NO_FATAL_FAILURE(field.attach(view));
        sceneView = field.sceneView;
        root = field.root;
        camera = field.camera;
        ASSERT_EQ(root->parent(), camera->parent());  // the camera does not move with the field
    }

    void setStage(int64_t index) {
        model.arrangeSession([index](TrainingSession& session) { session.stageIndex = index; });
    }
    /// The entity the point shows when every model counts, or null.
    const Entity* meshAt(const QPointF& point) const {
        // Picks among the meshes, not the tap targets, and returns the very entity hit. That may
        // be a nameless part of a larger model, so a caller looking for a name has to climb the
        // parents.
        const auto hit = sceneView->pickAt(point, scene::PickTarget::meshes);
        return hit ? hit->entity : nullptr;
    }

    // Declared before the view, which holds on to it, so that the view is destroyed first.
    test::FakePracticeModel model;
    OperativeView view{model};
    test::OperativeFieldProbe field;
    scene::SceneView* sceneView = nullptr;
    Entity* root = nullptr;
    Entity* camera = nullptr;
};

TEST_F(OperativeViewTest, ThePreviewCameraLooksAtTheFieldFromAbove) {
    EXPECT_FLOAT_EQ(camera->camera()->verticalFieldOfView, 42);
    EXPECT_EQ(camera->transform().translation, QVector3D(0, 0, 0.56f));
    // The camera stands on the z axis, so the world's origin must land in the middle whatever the
    // size of the view.
    const QPointF centre = field.shown(QVector3D(0, 0, 0));
    EXPECT_NEAR(centre.x(), sceneView->width() / 2.0, 0.01);
    EXPECT_NEAR(centre.y(), sceneView->height() / 2.0, 0.01);
    EXPECT_LT(field.shown(QVector3D(0, 0.01f, 0)).y(), centre.y());  // +y is up in the view
}

TEST_F(OperativeViewTest, TheFieldZoomsWithTheMicroscopeAndShiftsByTheOffsets) {
    model.setZoom(2.5);
    model.setFocusX(0.03);
    model.setFocusY(-0.02);
    // The microscope is still off: the offsets already apply, but the zoom of 2.5 is held back
    // until it is switched on below.
    EXPECT_EQ(root->transform().scale, QVector3D(1, 1, 1));
    EXPECT_EQ(root->transform().translation, QVector3D(0.03f, -0.02f, 0));
    model.arrangeSession([](TrainingSession& session) { session.microscope = true; });
    EXPECT_EQ(root->transform().scale, QVector3D(2.5f, 2.5f, 2.5f));
    model.setZoom(1.2);
    EXPECT_EQ(root->transform().scale, QVector3D(1.2f, 1.2f, 1.2f));
}

TEST_F(OperativeViewTest, TheViewFollowsTheModelsSession) {
    setStage(3);
    EXPECT_FALSE(root->find("skin_layer")->isEnabled());
    model.arrangeSession([](TrainingSession& session) { session.selectedTool = SurgicalTool::suction; });
    EXPECT_EQ(root->find(kVirtualToolName)->children()[0]->name(), "suction");
    model.setLight(0.4);
    // The model's light is a factor: 0.4 must come out as an intensity of 400.
    EXPECT_FLOAT_EQ(std::get<scene::DirectionalLight>(*root->find(kFieldLightName)->light()).intensity, 400);
}

TEST_F(OperativeViewTest, AClickOnTheMarkerMovesTheInstrumentAndMakesOneContact) {
    setStage(7);
    const TrainingStage& stage = Curriculum::stages()[7];
    field.clickMarker();
    ASSERT_EQ(model.contacts.size(), 1u);
    EXPECT_EQ(model.contacts[0].target, QString::fromUtf8(stage.target.data(), qsizetype(stage.target.size())));
    // The contact carries the stage's own position, not a point worked out from the clicked pixel.
    EXPECT_EQ(model.contacts[0].point, stage.position);
    EXPECT_EQ(root->find(kVirtualToolName)->transform().translation,
              QVector3D(stage.position.x, stage.position.y, stage.position.z));
}

TEST_F(OperativeViewTest, ClicksAnywhereElseDoNothing) {
    // Without the mesh the "anatomy" click would fall on empty space and prove nothing.
    ASSERT_NE(root->find("anatomy"), nullptr) << "the program's mesh file did not load";
    const QVector3D toolStart = root->find(kVirtualToolName)->transform().translation;
    struct Place {
        const char* what;
        QPointF point;
        std::string_view shows;  // the entity, or the ancestor of it, that lies there
    };
    const Place places[] = {
        {"anatomy", field.shown(QVector3D(-0.038f, 0, 0.07f)), "anatomy"},
        {"instrument", field.shown(root->find(kVirtualToolName)->worldMatrix().map(QVector3D(0, 0, 0.11f))),
         kVirtualToolName},
        {"empty", QPointF(3, 3), {}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        // First make sure that the point really shows what the case names; otherwise a click that
        // does nothing could simply have missed it.
        const Entity* there = meshAt(place.point);
        if (place.shows.empty()) {
            EXPECT_EQ(there, nullptr);
        } else {
            while (there && there->name() != place.shows) there = there->parent();
            EXPECT_NE(there, nullptr);
        }
        field.click(place.point);
        EXPECT_TRUE(model.contacts.empty());
    }
    EXPECT_EQ(root->find(kVirtualToolName)->transform().translation, toolStart);
}

TEST_F(OperativeViewTest, AHiddenMarkerCannotBeClicked) {
    // Taken while the marker is still shown, so that both clicks go exactly where it would be.
    const QPointF marker = field.shown(field.markerInWorld());
    model.setShowLabels(false);
    field.click(marker);
    // The labels come back on before the exam starts, so the second click tests the exam alone.
    model.setShowLabels(true);
    model.arrangeSession([](TrainingSession& session) { session.exam = true; });
    field.click(marker);
    EXPECT_TRUE(model.contacts.empty());
}

TEST_F(OperativeViewTest, TheMarkersTapRadiusGrowsWithTheZoom) {
    setStage(7);
    struct Row {
        bool microscope;
        double zoom;
        double focusX;
        float scale;
    };
    // `scale` is what the field should have: the zoom counts only under the microscope, so 2.5
    // without it still gives 1.
    const Row rows[] = {{false, 2.5, 0, 1}, {true, 2.0, 0.02, 2}, {true, 3.0, -0.01, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zoom);
        model.arrangeSession([&row](TrainingSession& session) { session.microscope = row.microscope; });
        model.setZoom(row.zoom);
        model.setFocusX(row.focusX);
        const QVector3D marker = field.markerInWorld();
        const QPointF centre = field.shown(marker);
        // The tap radius in pixels: a point one scaled radius to the right of the marker is
        // projected, and the centre's x taken away.
        const double radius = field.shown(marker + QVector3D(kTargetTapRadius * row.scale, 0, 0)).x() - centre.x();
        // A click is rounded to a whole pixel. Above 10 pixels the 15% margins used below are over
        // 1.5 pixels, so the rounding cannot carry a click across the edge.
        ASSERT_GT(radius, 10);

        const std::size_t before = model.contacts.size();
        field.click(centre + QPointF(0.85 * radius, 0));
        EXPECT_EQ(model.contacts.size(), before + 1);
        // Two misses, one to the right and one above, must leave the count where the hit put it.
        field.click(centre + QPointF(1.15 * radius, 0));
        field.click(centre - QPointF(0, 1.15 * radius));
        EXPECT_EQ(model.contacts.size(), before + 1);
    }
}

}  // namespace
}  // namespace varnholt
