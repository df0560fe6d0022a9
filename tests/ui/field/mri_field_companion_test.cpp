// The companion views of the field screen: the micro-atlas and the spine lesson module
// covering the field and the stage beneath left as it was (its drag ended, no wheel zoom
// while covered), the reference recording playing over the field and the field drawn as
// it was once it is closed, the header narrowed around a companion, the header rules for
// every companion with and without field-only mode (the recording through a plain view
// the tests install), one companion replacing another without the field showing between
// them, a fresh view each time one is shown, a view closing itself as the screen goes,
// and a new screen with every one closed.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "field/field_companion.h"
#include "field/field_rig.h"
#include "field/field_scene_fixtures.h"
#include "field/field_scene_view.h"
#include "field/field_stage.h"
#include "field/field_stage_view.h"
#include "field/field_widget_fixture.h"
#include "field/mri_field_screen_fixture.h"
#include "field/mri_field_view.h"
#include "lesson_views/cell_atlas_view.h"
#include "lesson_views/local_cell_player.h"
#include "nerve/nerve_micro_atlas.h"
#include "scene/scene_view.h"
#include "theme/busy_notice.h"
#include "theme/corvasse_button.h"
#include "support/test_folder.h"
#include "support/test_movie.h"
#include "user_wheel.h"
#include "video/operative_media_controller.h"
#include "video_screen/field_video_reference.h"
#include "video_screen/reference_control_bar.h"
#include "video_screen/video_surface.h"

namespace varnholt::test {
namespace {

const QString kVideoView = QStringLiteral("testVideo");

class FieldCompanions : public FieldScreen {
protected:
    /// A plain stand-in for the recording's player, which would look for the publisher's
    /// stream; a test may give it a view of its own.
    FieldCompanions() {
        companionViews[FieldCompanion::video] = [](QWidget* parent, const std::function<void()>&) {
            auto* view = new QWidget(parent);
            view->setObjectName(kVideoView);
            return view;
        };
    }
    /// The screen over an opened field whose stage has prepared.
    MRIFieldView& fieldScreen(QSize size = {1280, 800}) {
        openOnVolume();
        MRIFieldView& field = screen(size);
        EXPECT_NE(field.stage(), nullptr);
        if (field.stage()) {
            EXPECT_TRUE(spinUntil([&] { return field.stage()->prep().has_value(); }, 10000));
        }
        return field;
    }
};

constexpr QPoint kWheelUp(0, 120);

void mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// Where the rig puts the field and the camera that looks at it.
struct RigPlacement {
    scene::Transform root;
    scene::Transform camera;
    friend bool operator==(const RigPlacement&, const RigPlacement&) = default;
};

RigPlacement rigPlacement(FieldStage& stage) {
    const scene::Entity* camera = stage.rig().content().find(kFieldCameraName);
    return {stage.rig().root().transform(), camera ? camera->transform() : scene::Transform{}};
}

/// Counts the times a widget is shown.
class ShowCounter final : public QObject {
public:
    explicit ShowCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shown;
        return QObject::eventFilter(watched, event);
    }
};

// The micro-atlas is left by its header button (now "Вернуться к 3D"), the spine lesson
// module, which hides the header, by its own back action.
TEST_F(FieldCompanions, ACompanionCoversTheFieldAndLeavesItAsItWas) {
    const struct {
        FieldCompanion companion;
        bool headerStays;
    } cases[] = {{FieldCompanion::micro, true}, {FieldCompanion::reference, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fieldCompanionTraits(c.companion).label.toStdString());
        MRIFieldView& field = fieldScreen();
        FieldStage* stage = field.stage();
        ASSERT_NE(stage, nullptr);
        // The field turned and zoomed away from where it opened.
        FieldViewState turned = stage->view();
        turned.rotation = FieldQuaternion::rotation(0.7f, {0, 1, 0}) * turned.rotation;
        turned.zoom = 1.6;
        stage->setView(turned);
        auto* scene = field.stageView()->findChild<FieldSceneView*>();
        ASSERT_NE(scene, nullptr);
        // A drag on the field is going when the companion opens.
        QWidget* gl = scene->sceneView();
        const QPointF centre = QRectF(gl->rect()).center();
        mouse(gl, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
        mouse(gl, QEvent::MouseMove, centre + QPointF(30, 0), Qt::NoButton, Qt::LeftButton);
        ASSERT_NE(stage->view().lastTranslation, QPointF());
        FieldViewState before = stage->view();
        before.lastTranslation = {};
        const RigPlacement placed = rigPlacement(*stage);
        ASSERT_EQ(before.zoom, 1.6);

        FieldScreenHeader* header = field.header();
        const FieldCompanionTraits& traits = fieldCompanionTraits(c.companion);
        CorvasseButton* button = header->companionButton(c.companion);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), traits.label);
        press(button);
        ASSERT_EQ(field.companion(), c.companion);
        QWidget* shown = field.companionView();
        if (c.companion == FieldCompanion::micro) {
            ASSERT_NE(qobject_cast<NerveMicroAtlas*>(shown), nullptr);
        } else {
            auto* module = qobject_cast<CellAtlasView*>(shown);
            ASSERT_NE(module, nullptr);
            EXPECT_EQ(module->topic(), LantrelTopic::spine);
            EXPECT_FALSE(module->research());
            ASSERT_NE(module->player(), nullptr);
            EXPECT_EQ(module->player()->page(), lessonPages.page(QStringLiteral("lantrel-doctor.html")));
        }
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(header->isVisible(), c.headerStays);
        // It fills the area beneath the header, where the stage was; the whole screen once
        // the header has gone.
        const int top = c.headerStays ? header->height() : 0;
        EXPECT_TRUE(spinUntil([&] { return shown->mapTo(&field, QPoint()) == QPoint(0, top); }, 2000));
        EXPECT_EQ(shown->size(), QSize(field.width(), field.height() - top));
        EXPECT_EQ(field.stage(), stage) << "the stage lives on beneath";
        EXPECT_FALSE(field.stageView()->isVisible());
        EXPECT_TRUE(stage->videoVisible());
        if (traits.toggles) {
            EXPECT_EQ(button->text(), QStringLiteral("Вернуться к 3D"));
            EXPECT_EQ(button->symbolName(), QStringLiteral("cube"));
        }
        EXPECT_TRUE(button->prominent());

        EXPECT_EQ(stage->view().lastTranslation, QPointF()) << "the drag ended as the companion opened";
        // Its next move, beneath the companion, turns nothing.
        mouse(gl, QEvent::MouseMove, centre + QPointF(60, 0), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(stage->view(), before);

        // No wheel zooms the covered field: not one over the companion, nor one that
        // reaches the field's own scene beneath it.
        userWheel(shown, kWheelUp);
        userWheel(scene, kWheelUp);
        EXPECT_EQ(stage->view(), before);

        if (traits.toggles) {
            press(button);
        } else {
            // The header is gone: the module's page leads back.
            auto* module = qobject_cast<CellAtlasView*>(shown);
            ASSERT_NE(module, nullptr);
            followBackLink(*module);
            ASSERT_TRUE(spinUntil([&] { return !field.companion(); }, kPageWaitMs));
        }
        EXPECT_EQ(field.companion(), std::nullopt);
        EXPECT_EQ(field.companionView(), nullptr);
        EXPECT_TRUE(header->isVisible());
        EXPECT_TRUE(field.stageView()->isVisible());
        EXPECT_FALSE(stage->videoVisible());
        EXPECT_EQ(stage->view(), before) << "orientation and zoom as they were";
        EXPECT_EQ(rigPlacement(*stage), placed) << "and the field drawn as it was";
        EXPECT_EQ(button->text(), traits.label);
        EXPECT_EQ(button->symbolName(), traits.symbol);
        EXPECT_EQ(button->prominent(), !traits.toggles);

        // The field zooms on the wheel again.
        userWheel(scene, kWheelUp);
        EXPECT_GT(stage->view().zoom, before.zoom);
        mouse(gl, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
        workspace->closeField();
    }
}

// The header's "Запись операции" covers the field with the reference recording's player,
// which positions the recording at the field's moment and plays it; "Вернуться к 3D"
// shows the field drawn as it was.
TEST_F(FieldCompanions, TheRecordingPlaysOverTheFieldAndTheFieldReturnsAsItWas) {
    const TestFolder folder("field-recording");
    makeTestMovie(folder / "v03.mp4", {.seconds = 280, .width = 160, .height = 96, .framesPerSecond = 20});
    const QUrl stream = QUrl::fromLocalFile(QString::fromStdString((folder / "v03.mp4").string()));
    companionViews = fieldCompanionViews(lessonPages.factory(), [stream] {
        const ReferenceLookup local = [stream](const QUrl&, std::function<void(std::optional<QUrl>)> done) {
            QTimer::singleShot(0, [done = std::move(done), stream] { done(stream); });
        };
        return std::make_unique<OperativeMediaController>(makeMediaPlayback(), local, QStringList{});
    });
    MRIFieldView& field = fieldScreen();
    FieldStage* stage = field.stage();
    ASSERT_NE(stage, nullptr);
    auto* scene = field.stageView()->findChild<FieldSceneView*>();
    ASSERT_NE(scene, nullptr);
    // The field as drawn once its render has arrived and the picture holds still.
    ASSERT_TRUE(spinUntil([&] { return stage->drawnEnabled(); }, 10000));
    QImage before = scene->sceneView()->grabFramebuffer();
    ASSERT_TRUE(spinUntil(
        [&] {
            settle(100);
            return std::exchange(before, scene->sceneView()->grabFramebuffer()) == before;
        },
        5000));
    const FieldViewState placed = stage->view();

    FieldScreenHeader* header = field.header();
    CorvasseButton* button = header->companionButton(FieldCompanion::video);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Запись операции"));
    EXPECT_EQ(button->symbolName(), QStringLiteral("play.rectangle"));
    press(button);
    auto* player = qobject_cast<FieldVideoReference*>(field.companionView());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isVisible());
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Вернуться к 3D"));
    EXPECT_FALSE(field.stageView()->isVisible());
    ASSERT_TRUE(spinUntil([&] { return player->ready() || player->failure(); }, 20000));
    ASSERT_TRUE(player->ready()) << player->failure().value_or(QString()).toStdString();
    EXPECT_EQ(player->media()->time(), kReferenceFieldMoment);
    EXPECT_TRUE(spinUntil([&] { return player->mapTo(&field, QPoint()) == QPoint(0, header->height()); }, 2000));
    EXPECT_EQ(player->size(), QSize(field.width(), field.height() - header->height()));
    ASSERT_TRUE(spinUntil([&] { return !player->surface()->picture().isNull(); }, 5000)) << "its picture shows";
    const QString shots = qEnvironmentVariable("VARNHOLT_VIDEO_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(field.grab().save(QDir(shots).filePath(QStringLiteral("field-recording.png"))));
    }

    // It plays: time goes on and new frames are painted.
    QTest::mouseClick(player->controlBar()->toggleButton(), Qt::LeftButton);
    EXPECT_TRUE(player->media()->playing());
    const long painted = player->surface()->paintedFrames();
    EXPECT_TRUE(spinUntil(
        [&] {
            return player->media()->time() > kReferenceFieldMoment + 0.5 &&
                   player->surface()->paintedFrames() > painted + 5;
        },
        10000));

    press(button);
    EXPECT_EQ(field.companion(), std::nullopt);
    EXPECT_EQ(field.companionView(), nullptr);
    EXPECT_TRUE(field.stageView()->isVisible());
    EXPECT_EQ(stage->view(), placed);
    EXPECT_TRUE(spinUntil([&] { return scene->sceneView()->grabFramebuffer() == before; }, 3000))
        << "the field drawn as it was";
}

TEST_F(FieldCompanions, TheFieldGoesOnPreparingBeneathACompanion) {
    workspace->setShowField(true);
    MRIFieldView& field = screen();
    field.chooseCompanion(FieldCompanion::micro);
    EXPECT_FALSE(field.preparing()->isVisible()) << "the companion covers the notice too";

    workspace->closeField();
    openOnVolume();
    ASSERT_NE(field.stage(), nullptr);
    EXPECT_EQ(field.companion(), FieldCompanion::micro);
    EXPECT_TRUE(field.companionView()->isVisible()) << "the arriving field stays covered";
    EXPECT_FALSE(field.stageView()->isVisible());
    EXPECT_TRUE(field.stage()->videoVisible());
    EXPECT_TRUE(spinUntil([&] { return field.stage()->prep().has_value(); }, 10000)) << "its tasks go on";

    field.chooseCompanion(FieldCompanion::micro);
    EXPECT_TRUE(field.stageView()->isVisible());
}

TEST_F(FieldCompanions, TheHeaderFollowsTheCompanionAndFieldOnly) {
    const struct {
        std::optional<FieldCompanion> companion;
        bool controlsHidden;
        bool header, panels, fieldTools;
        int toolArea;
    } cases[] = {
        {std::nullopt, false, true, false, true, kFieldToolAreaWidth},
        {std::nullopt, true, false, true, true, kFieldToolAreaWidth},
        {FieldCompanion::micro, false, true, false, false, kFieldNarrowToolAreaWidth},
        {FieldCompanion::micro, true, false, true, false, kFieldNarrowToolAreaWidth},
        {FieldCompanion::video, false, true, false, false, kFieldNarrowToolAreaWidth},
        {FieldCompanion::video, true, true, false, false, kFieldNarrowToolAreaWidth},
        {FieldCompanion::reference, false, false, false, true, kFieldToolAreaWidth},
        {FieldCompanion::reference, true, false, true, true, kFieldToolAreaWidth},
    };
    MRIFieldView& field = fieldScreen();
    FieldScreenHeader* header = field.header();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.companion ? int(*c.companion) : -1) << " hidden " << c.controlsHidden);
        field.closeCompanion();
        field.setControlsHidden(c.controlsHidden);
        if (c.companion) field.chooseCompanion(*c.companion);
        ASSERT_EQ(field.companion(), c.companion);
        EXPECT_EQ(header->isVisible(), c.header);
        EXPECT_EQ(field.panelsButton()->isVisible(), c.panels);
        for (CorvasseButton* tool : {header->simulatorButton(), header->fullScreenButton(), header->fieldOnlyButton()})
            EXPECT_EQ(!tool->isHidden(), c.fieldTools) << tool->text().toStdString();
        EXPECT_EQ(header->toolArea()->maximumWidth(), c.toolArea);
        if (c.header) {
            ASSERT_TRUE(spinUntil([&] { return header->toolArea()->width() <= c.toolArea; }, 2000));
            EXPECT_LT(header->toolArea()->geometry().right(), header->backButton()->geometry().left());
            EXPECT_EQ(header->backButton()->text(), QStringLiteral("К снимкам"));
        }
        EXPECT_EQ(field.stage()->videoVisible(), c.companion.has_value());
        EXPECT_EQ(field.stage()->controlsHidden(), c.controlsHidden);
        EXPECT_EQ(field.stageView()->isVisible(), !c.companion);
    }
}

// The row narrowed around a companion shows its three buttons whole; in a window too
// narrow for them the way back to the field is scrolled into sight.
TEST_F(FieldCompanions, TheNarrowedRowKeepsTheWayBackToTheField) {
    const struct {
        FieldCompanion companion;
        QStringList captions;
    } cases[] = {
        {FieldCompanion::micro,
         {QStringLiteral("Атлас L5–S1"), QStringLiteral("Вернуться к 3D"), QStringLiteral("Запись операции")}},
        {FieldCompanion::video,
         {QStringLiteral("Атлас L5–S1"), QStringLiteral("Микроатлас"), QStringLiteral("Вернуться к 3D")}},
    };
    for (const int windowWidth : {1280, 600}) {
        SCOPED_TRACE(windowWidth);
        MRIFieldView& field = fieldScreen({windowWidth, 800});
        FieldScreenHeader* header = field.header();
        QScrollArea* area = header->toolArea();
        for (const auto& c : cases) {
            SCOPED_TRACE(fieldCompanionTraits(c.companion).label.toStdString());
            field.closeCompanion();
            field.chooseCompanion(c.companion);
            EXPECT_EQ(captions(area->widget()), c.captions);
            const CorvasseButton* back = header->companionButton(c.companion);
            const auto shownWhole = [&] {
                const QRect inArea(back->mapTo(area->viewport(), QPoint()), back->size());
                return area->viewport()->rect().contains(inArea);
            };
            const auto rowWhole = [&] { return area->width() == area->widget()->sizeHint().width(); };
            EXPECT_TRUE(spinUntil(
                [&] {
                    return area->width() <= kFieldNarrowToolAreaWidth && shownWhole() &&
                           rowWhole() == (windowWidth == 1280);
                },
                2000))
                << area->width() << " of " << area->widget()->sizeHint().width() << " wide, the way back at "
                << back->mapTo(area->viewport(), QPoint()).x();
        }
        workspace->closeField();
    }
}

TEST_F(FieldCompanions, OneCompanionAtATimeEachInAFreshView) {
    MRIFieldView& field = fieldScreen();
    field.chooseCompanion(FieldCompanion::micro);
    const QPointer<QWidget> firstAtlas = field.companionView();

    // The recording takes the micro-atlas's place, and the micro-atlas takes it back,
    // the field never showing between them.
    const ShowCounter* fieldShown = new ShowCounter(field.stageView());
    field.chooseCompanion(FieldCompanion::video);
    EXPECT_EQ(field.companion(), FieldCompanion::video);
    EXPECT_EQ(field.companionView()->objectName(), kVideoView);
    EXPECT_TRUE(field.companionView()->isVisible());
    EXPECT_EQ(field.header()->companionButton(FieldCompanion::micro)->text(), QStringLiteral("Микроатлас"));
    field.chooseCompanion(FieldCompanion::micro);
    EXPECT_EQ(field.companion(), FieldCompanion::micro);
    EXPECT_NE(field.companionView(), firstAtlas.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstAtlas.isNull()) << "a closed companion takes its state with it";
    EXPECT_EQ(fieldShown->shown, 0);

    // The web module is shown again when chosen again, and left by its own way back.
    field.chooseCompanion(FieldCompanion::reference);
    field.chooseCompanion(FieldCompanion::reference);
    EXPECT_EQ(field.companion(), FieldCompanion::reference);
    auto* module = qobject_cast<CellAtlasView*>(field.companionView());
    ASSERT_NE(module, nullptr);
    module->back()();
    EXPECT_EQ(field.companion(), std::nullopt);
    EXPECT_TRUE(field.stageView()->isVisible());
}

TEST_F(FieldCompanions, ACompanionWithNoViewIsNotShownNorClosesTheOneShown) {
    companionViews[FieldCompanion::video] = {};
    MRIFieldView& field = fieldScreen();
    field.chooseCompanion(FieldCompanion::video);
    EXPECT_EQ(field.companion(), std::nullopt);
    EXPECT_EQ(field.companionView(), nullptr);
    field.chooseCompanion(FieldCompanion::micro);
    QWidget* atlas = field.companionView();
    field.chooseCompanion(FieldCompanion::video);
    EXPECT_EQ(field.companion(), FieldCompanion::micro);
    EXPECT_EQ(field.companionView(), atlas);
    EXPECT_TRUE(atlas->isVisible());
}

TEST_F(FieldCompanions, AViewClosingItselfAsTheScreenGoesFindsTheScreenWhole) {
    QPointer<QWidget> header;
    QPointer<QWidget> stageView;
    std::vector<bool> wholeAtClose;
    for (const FieldCompanion companion : {FieldCompanion::reference, FieldCompanion::video})
        companionViews[companion] = [&](QWidget* parent, std::function<void()> close) {
            auto* closing = new QWidget(parent);
            QObject::connect(closing, &QObject::destroyed, [&, close] {
                wholeAtClose.push_back(header && stageView);
                close();
            });
            return closing;
        };
    MRIFieldView& field = fieldScreen();
    header = field.header();
    stageView = field.stageView();
    // The web module, left for the recording, is still closing when the screen goes.
    field.chooseCompanion(FieldCompanion::reference);
    field.chooseCompanion(FieldCompanion::video);
    view.reset();
    EXPECT_EQ(wholeAtClose, (std::vector<bool>{true, true}));
}

TEST_F(FieldCompanions, ANewScreenStartsWithEveryCompanionClosed) {
    MRIFieldView& first = fieldScreen();
    first.chooseCompanion(FieldCompanion::micro);
    first.setControlsHidden(true);
    workspace->closeField();

    MRIFieldView& field = fieldScreen();
    EXPECT_EQ(field.companion(), std::nullopt);
    EXPECT_EQ(field.companionView(), nullptr);
    EXPECT_FALSE(field.controlsHidden());
    EXPECT_TRUE(field.stageView()->isVisible());
    EXPECT_FALSE(field.stage()->videoVisible());
    EXPECT_EQ(field.header()->companionButton(FieldCompanion::micro)->text(), QStringLiteral("Микроатлас"));
    EXPECT_EQ(field.header()->toolArea()->maximumWidth(), kFieldToolAreaWidth);
}

}  // namespace
}  // namespace varnholt::test
