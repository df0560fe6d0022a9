// The field's scene on a display (Mesa llvmpipe under Xvfb), over a real stage on the
// ball: which scrolls zoom and which pass on to the widgets around, drags and pinches,
// the rig drawn only while the scene shows the current request and drawn again for every
// result it takes, the dark ground behind it, the camera and lights added once, and the
// caption column over the scene.
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QOpenGLWidget>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "field/field_caption_box.h"
#include "field/field_caption_overlay.h"
#include "field/field_scene_fixtures.h"
#include "field/field_scene_view.h"
#include "field/field_stage.h"
#include "field/field_stage_edit.h"
#include "field/field_view_stage.h"
#include "scene/scene_view.h"

namespace varnholt {
namespace {

using test::FieldViewStage;

// Sends made-up wheel, mouse and pinch events straight to the OpenGL widget of a scene inside a
// bare window, then reads the outcome from the stage's view and settings, the window's wheel count
// or grabbed pixels. The fixture builds the stage, then the window, then the scene as the window's
// child, and shows the window before a test body runs. Gesture state lives in the stage's view as
// a last translation and a zoom origin, so the order of press, move and release, or begin, zoom
// and end, matters. Tests that need a finished result call open() first.
const QSize kSceneSize(1000, 700);

/// The window around the scene; it takes every wheel event the scene passes on.
class Surroundings final : public QWidget {
public:
    int passedWheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override {
        ++passedWheels;
        // Accepting ends the climb in wheel(), so one scroll counts here once at most.
        event->accept();
    }
};

// The members are built in the order fixture_, window_, scene_ and destroyed in reverse, so the
// stage outlives the view that refers to it. scene_ is a plain pointer because its parent window_
// owns and deletes it.
class FieldSceneTest : public ::testing::Test {
public:
    FieldSceneTest() : scene_(new FieldSceneView(fixture_.stage(), &window_)) {
        window_.resize(kSceneSize);
        scene_->setGeometry(QRect(QPoint(), kSceneSize));
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    FieldStage& stage() { return fixture_.stage(); }
    FieldSceneView& scene() { return *scene_; }
    QWidget& gl() { return *scene_->sceneView(); }

    /// A scroll at `at` of the scene, delivered as the window delivers a user's: to the
    /// widget under the pointer, then to each parent in turn until one accepts it (a sent
    /// wheel event, not being spontaneous, stays with its receiver).
    void wheel(QPointF at, QPoint pixelDelta, QPoint angleDelta) {
        // Each receiver gets a fresh event with the point in its own coordinates; the climb stops
        // at the window even if that leaves the event unaccepted.
        for (QWidget* receiver = &gl(); receiver; receiver = receiver->parentWidget()) {
            QWheelEvent event(at, receiver->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(receiver, &event);
            if (event.isAccepted() || receiver->isWindow()) return;
            at = receiver->mapToParent(at);
        }
    }
    // The button is the one that changed and held is the state after the event: a move passes
    // Qt::NoButton with the button still held, a release passes the button with nothing held.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, gl().mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&gl(), &event);
    }
    void drag(QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, from, button, button);
        mouse(QEvent::MouseMove, to, Qt::NoButton, button);
        mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    // A zoom value is an increment of the scale, as Qt delivers it, not the total since the pinch
    // began. Begin and end events carry 0.
    void gesture(Qt::NativeGestureType type, double value = 0) {
        const QPointF at(500, 350);
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, gl().mapToGlobal(at),
                                  value, QPointF());
        QApplication::sendEvent(&gl(), &event);
    }
    QColor pixel(QPoint at) {
        const QImage frame = scene_->sceneView()->grabFramebuffer();
        // The grabbed frame is in device pixels, so the point is scaled: at a ratio of 2, (500,
        // 350) reads pixel (1000, 700).
        return frame.pixelColor(at * frame.devicePixelRatio());
    }

    FieldViewStage fixture_;
    Surroundings window_;
    FieldSceneView* scene_;
};

// One scroll and its outcome. The zoom is the stage's zoom afterwards, where 1 means untouched. A
// widget returned by arrange has to stay alive until the scroll has been delivered.
struct WheelCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(FieldSceneTest&)> arrange;
    QPointF at;
    QPoint pixelDelta;
    QPoint angleDelta;
    double zoom;
    bool passes;
};

void PrintTo(const WheelCase& c, std::ostream* out) { *out << c.name; }

std::unique_ptr<QWidget> nothing(FieldSceneTest&) { return nullptr; }

const QPointF kInside(500, 350);

// An angle of 120, one notch, gives a factor of exp(0.065). Where pixels come too, they decide: 10
// pixels give exp(0.03), while the angle of 30 at the notch's rate would give exp(0.01625). The
// vertical part has to be the larger one, so the equal diagonal passes on.
const WheelCase kWheelCases[] = {
    {"WheelLineInsideZooms", nothing, kInside, {}, {0, 120}, std::exp(0.065), false},
    {"TrackpadInsideZooms", nothing, kInside, {0, 10}, {0, 30}, std::exp(0.03), false},
    {"EqualDiagonalPasses", nothing, kInside, {}, {120, 120}, 1, true},
    {"HorizontalPasses", nothing, kInside, {}, {-120, 0}, 1, true},
    {"OutsideTheBoundsPasses", nothing, QPointF(-8, 350), {}, {0, 120}, 1, true},
    {"UnderASheetPasses",
     [](FieldSceneTest& t) -> std::unique_ptr<QWidget> {
         // The caller holds the sheet through the returned pointer; destroying it before the
         // scroll would close it and leave the window unblocked.
         auto sheet = std::make_unique<QDialog>(t.scene().window());
         sheet->setWindowModality(Qt::WindowModal);
         sheet->show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
         EXPECT_EQ(QApplication::activeModalWidget(), sheet.get());
         return sheet;
     },
     kInside,
     {},
     {0, 120},
     1,
     true},
    {"UnderACompanionViewPasses",
     [](FieldSceneTest& t) -> std::unique_ptr<QWidget> {
         t.stage().setVideoVisible(true);
         return nullptr;
     },
     kInside,
     {},
     {0, 120},
     1,
     true},
};

class FieldSceneWheelRouting : public FieldSceneTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(FieldSceneWheelRouting, ZoomsOrPassesOn) {
    const WheelCase& c = GetParam();
    const std::unique_ptr<QWidget> sheet = c.arrange(*this);
    wheel(c.at, c.pixelDelta, c.angleDelta);
    EXPECT_NEAR(stage().view().zoom, c.zoom, 1e-12);
    EXPECT_EQ(window_.passedWheels, c.passes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldSceneWheelRouting, ::testing::ValuesIn(kWheelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ten points to the right turn the field by 0.11 radians about the y axis, 0.011 a point. The turn
// multiplies from the left, so it is about the view's fixed axis and not one that has turned with
// the field.
TEST_F(FieldSceneTest, LeftDragTurnsTheFieldFromThePress) {
    const FieldQuaternion start = stage().view().rotation;
    drag({100, 100}, {100.5, 100.5});  // under a point: no drag
    EXPECT_EQ(stage().view().rotation, start);
    drag({100, 100}, {140, 100}, Qt::RightButton);
    EXPECT_EQ(stage().view().rotation, start);

    drag({100, 100}, {110, 100});
    const FieldQuaternion expected = (FieldQuaternion::rotation(0.11f, {0, 1, 0}) * start).normalized();
    test::expectNear(stage().view().rotation, expected);
    EXPECT_EQ(stage().view().lastTranslation, QPointF());
}

// Two moves show that just the new part of the way counts: 5 + 5 = 10 points make 2.2, or 0.22 a
// point. Adding the whole way from the press at each move would count 5 + 10 = 15 points and give
// 3.3.
TEST_F(FieldSceneTest, CutDragMovesTheSection) {
    ASSERT_TRUE(fixture_.prepare());
    stage().chooseAction(FieldAction::cut);
    mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {300, 295}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {300, 290}, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(stage().settings().depth, 2.2, 1e-9);  // upwards: towards positive depth
    mouse(QEvent::MouseButtonRelease, {300, 290}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(stage().view().lastTranslation, QPointF());
}

// The increments add up, and their sum scales the zoom found at the start: 1 × (1 + 0.005 + 0.2 +
// 0.3) = 1.505. The first 0.005 does not zoom by itself but still counts in the sum.
TEST_F(FieldSceneTest, PinchZoomsFromTheZoomItStartedAt) {
    gesture(Qt::BeginNativeGesture);
    gesture(Qt::ZoomNativeGesture, 0.005);  // under the pinch's minimum
    EXPECT_EQ(stage().view().zoom, 1);
    gesture(Qt::ZoomNativeGesture, 0.2);
    gesture(Qt::ZoomNativeGesture, 0.3);
    EXPECT_NEAR(stage().view().zoom, 1.505, 1e-12);
    gesture(Qt::EndNativeGesture);
    EXPECT_FALSE(stage().view().zoomOrigin);

    gesture(Qt::BeginNativeGesture);
    gesture(Qt::ZoomNativeGesture, -0.9);
    EXPECT_NEAR(stage().view().zoom, 0.45, 1e-12);  // 1.505 × 0.1, held at the bound
    // The sum is not held at the bound: −0.9 + 0.4 = −0.5 gives half of 1.505, not a factor on the
    // 0.45 reached before.
    gesture(Qt::ZoomNativeGesture, 0.4);
    EXPECT_NEAR(stage().view().zoom, 1.505 * 0.5, 1e-12);
    gesture(Qt::EndNativeGesture);
}

TEST_F(FieldSceneTest, AGestureWhoseEndWasLostDoesNotCarryIntoTheNext) {
    // A press with no release before it: the new drag turns from its own press.
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {140, 100}, Qt::NoButton, Qt::LeftButton);
    const FieldQuaternion turned = stage().view().rotation;
    mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    // The press itself puts the translation back to zero. With the old 40 points left over, a move
    // to 10 would count as 30 points back.
    EXPECT_EQ(stage().view().lastTranslation, QPointF());
    mouse(QEvent::MouseMove, {310, 300}, Qt::NoButton, Qt::LeftButton);
    const FieldQuaternion expected = (FieldQuaternion::rotation(0.11f, {0, 1, 0}) * turned).normalized();
    EXPECT_NEAR(stage().view().rotation.y, expected.y, 1e-6f);
    EXPECT_NEAR(stage().view().rotation.w, expected.w, 1e-6f);
    mouse(QEvent::MouseButtonRelease, {310, 300}, Qt::LeftButton, Qt::NoButton);

    // A pinch begun with no end before it zooms from the zoom it found.
    gesture(Qt::BeginNativeGesture);
    gesture(Qt::ZoomNativeGesture, 0.5);
    ASSERT_NEAR(stage().view().zoom, 1.5, 1e-12);
    gesture(Qt::BeginNativeGesture);
    // The second begin drops the old origin and sum, so the next zoom is 1.5 × 1.2 = 1.8; carrying
    // them on would give 1 × 1.7.
    EXPECT_FALSE(stage().view().zoomOrigin);
    gesture(Qt::ZoomNativeGesture, 0.2);
    EXPECT_NEAR(stage().view().zoom, 1.8, 1e-12);
    gesture(Qt::EndNativeGesture);
}

// A drag and a pinch are under way together, and each kind of loss has to end both. The scene is
// the same through the loop, so rotation and zoom build up from one pass to the next.
TEST_F(FieldSceneTest, LosingTheMouseOrTheWindowEndsTheGestures) {
    const QEvent::Type losses[] = {QEvent::UngrabMouse, QEvent::FocusOut, QEvent::WindowDeactivate};
    for (const QEvent::Type loss : losses) {
        mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, {130, 100}, Qt::NoButton, Qt::LeftButton);
        gesture(Qt::BeginNativeGesture);
        gesture(Qt::ZoomNativeGesture, 0.1);
        ASSERT_NE(stage().view().lastTranslation, QPointF()) << int(loss);
        ASSERT_TRUE(stage().view().zoomOrigin) << int(loss);
        if (loss == QEvent::FocusOut) {
            // Qt hands a FocusOut to a handler that takes a QFocusEvent, so a plain QEvent of this
            // type would be cast to a class it is not.
            QFocusEvent event(loss, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(&gl(), &event);
        } else {
            QEvent event(loss);
            QApplication::sendEvent(&gl(), &event);
        }
        EXPECT_EQ(stage().view().lastTranslation, QPointF()) << int(loss);
        EXPECT_FALSE(stage().view().zoomOrigin) << int(loss);
        // The next move, without a press, drags nothing.
        const FieldQuaternion rotation = stage().view().rotation;
        mouse(QEvent::MouseMove, {160, 100}, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(stage().view().rotation, rotation) << int(loss);
    }
}

TEST_F(FieldSceneTest, RigDrawnOnlyWhileTheSceneShowsTheRequest) {
    const QPoint centre(500, 350);
    const QColor ground = QColor::fromRgbF(0.1f, 0.16f, 0.2f);
    const auto isGround = [&](const QColor& c) {
        return std::abs(c.red() - ground.red()) <= 2 && std::abs(c.green() - ground.green()) <= 2 &&
               std::abs(c.blue() - ground.blue()) <= 2;
    };
    EXPECT_FALSE(stage().rig().root().isEnabled());
    EXPECT_TRUE(isGround(pixel(centre)));
    // The corner is √(498² + 348²) ≈ 608 points from the centre.
    EXPECT_EQ(pixel({2, 2}), QColor(Qt::black));  // beyond the gradient's 420 points

    ASSERT_TRUE(fixture_.open());
    EXPECT_TRUE(stage().rig().root().isEnabled());
    EXPECT_FALSE(isGround(pixel(centre)));

    editSettings(stage(), [](FieldSettings& s) { s.level -= 10; });
    EXPECT_FALSE(stage().rig().root().isEnabled());
    EXPECT_TRUE(isGround(pixel(centre)));
    ASSERT_TRUE(fixture_.render());
    EXPECT_TRUE(stage().rig().root().isEnabled());
    EXPECT_FALSE(isGround(pixel(centre)));
}

TEST_F(FieldSceneTest, DrawsAgainForEveryResultTheSceneTakes) {
    ASSERT_TRUE(fixture_.open());
    QSignalSpy frames(scene().sceneView(), &QOpenGLWidget::frameSwapped);
    // Another request, and back before it renders: the stage's state then reads as it
    // does once the result for this request has come back again.
    const FieldSettings shown = stage().settings();
    editSettings(stage(), [](FieldSettings& s) { s.level -= 10; });
    stage().setSettings(shown);
    // Left pending, this frame could be mistaken below for the one that the new result causes.
    ASSERT_TRUE(frames.wait());  // the frame for the two changes
    QSignalSpy replaced(&stage(), &FieldStage::sceneReplaced);
    frames.clear();
    fixture_.debounce().pass(FieldStage::kRenderDelay);
    ASSERT_TRUE(test::spinUntil([&] { return replaced.count() > 0; }));
    // The frame may have been swapped while spinUntil ran, and wait() sees just later signals, so
    // the count is looked at first.
    EXPECT_TRUE(frames.count() > 0 || frames.wait());
}

// Both views share the rig of one stage; if the second added its own set, there would be 2 cameras
// and 6 lights.
TEST_F(FieldSceneTest, CameraAndLightsAreAddedOnce) {
    FieldSceneView second(stage());
    int cameras = 0, lights = 0;
    for (const auto& child : stage().rig().content().children()) {
        cameras += child->camera().has_value();
        lights += child->light().has_value();
    }
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(lights, 3);
    const scene::Entity* key = stage().rig().content().find(kFieldKeyLightName);
    ASSERT_TRUE(key);
    const auto& light = std::get<scene::DirectionalLight>(*key->light());
    ASSERT_TRUE(light.shadow);
    EXPECT_EQ(light.intensity, 1030);
    // Shining along its −z axis, the key light comes from above, left and in front.
    const QVector3D along = key->transform().rotation.rotatedVector({0, 0, -1});
    // The vector is where the light goes, not where it comes from, so the signs read in reverse:
    // towards +x is from the left, towards −y from above, towards −z from the front.
    EXPECT_GT(along.x(), 0);
    EXPECT_LT(along.y(), 0);
    EXPECT_LT(along.z(), 0);
    EXPECT_EQ(scene().sceneView()->content(), &stage().rig().content());
}

TEST_F(FieldSceneTest, CaptionsLieOverTheSceneAndLetThePointerThrough) {
    FieldCaptionOverlay& captions = *scene().captions();
    EXPECT_TRUE(captions.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(captions.geometry(), scene().sceneView()->geometry());
    EXPECT_TRUE(captions.modeBadge()->isVisible());
    EXPECT_EQ(captions.modeBadge()->text(), QStringLiteral("BodyParts3D · эталонная анатомия"));
    EXPECT_TRUE(captions.progressRow()->isVisible());
    EXPECT_EQ(captions.progressText()->text(), QStringLiteral("Проверка объёма…"));
    EXPECT_EQ(captions.bottomLine()->text(), QStringLiteral("L4 · L5 · крестец    /    Учебная модель"));

    ASSERT_TRUE(fixture_.open());
    EXPECT_FALSE(captions.modeBadge()->isVisible());
    EXPECT_FALSE(captions.progressRow()->isVisible());
    EXPECT_TRUE(captions.reconstructionBadge()->isVisible());
    EXPECT_EQ(captions.reconstructionBadge()->text(), QStringLiteral("МРТ · сигнал без классификации"));
    EXPECT_EQ(captions.sectionLine()->text(), QStringLiteral("Planum sagittale · 0,0 мм"));
    EXPECT_EQ(captions.bottomLine()->text(), QStringLiteral("LPS · 12,0 / 12,0 / 12,0 мм"));
    // The bottom line sits at the bottom, the badges at the top.
    EXPECT_GT(captions.bottomLine()->y(), kSceneSize.height() / 2);
    EXPECT_LT(captions.reconstructionBadge()->y(), kSceneSize.height() / 2);
    // A press over a caption reaches the scene.
    const QPoint onBadge = captions.reconstructionBadge()->geometry().center();
    // childAt() skips widgets that are transparent for mouse events, so it finds the scene view
    // beneath the badge.
    EXPECT_EQ(scene().childAt(onBadge), scene().sceneView());
}

}  // namespace
}  // namespace varnholt
