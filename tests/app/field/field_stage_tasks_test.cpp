// The stage's tasks: the preparation and its opening focus, the preview keyed by the
// centre, and the render 95 ms after the last change of the request, shown only while
// the settings still equal it, with the rules of the error line.
#include <QSignalSpy>
#include <QTimer>
#include <optional>
#include <vector>

#include "field/field_stage_debounce.h"
#include "field/field_stage_modes.h"
#include "field_source_gate.h"
#include "field_stage_fixture.h"
#include "support/cancelled.h"

namespace varnholt::test {
namespace {

const QString kNoSurfaces = QStringLiteral("Нет поверхностей. Включите слой, сдвиньте срез или измените порог.");
const QString kGeneric = QStringLiteral("Операция не может быть завершена.");

/// Every request the scene was given, in order.
struct ShownRequests {
    explicit ShownRequests(FieldStage& stage) {
        QObject::connect(&stage, &FieldStage::displayChanged, &stage, [this, &stage] {
            const auto& shown = stage.display().displayed;
            if (shown && (requests.empty() || requests.back() != *shown)) requests.push_back(*shown);
        });
    }
    std::vector<FieldSettings> requests;
};

using FieldStageTasks = FieldStageTest;

TEST_F(FieldStageTasks, NothingRendersBeforeThePreparationAndTheFirstRequestRendersAfterTheWait) {
    make(studyInputs());
    EXPECT_FALSE(stage->request());
    stage->start();
    EXPECT_EQ(debounce->starts, 0);  // no request yet
    ASSERT_TRUE(spinUntil([&] { return stage->prep().has_value(); }));
    ASSERT_EQ(stage->request(), stage->settings());
    EXPECT_TRUE(debounce->waiting());
    EXPECT_FALSE(stage->drawnEnabled());
    EXPECT_FALSE(stage->rig().root().isEnabled());

    debounce->pass(94ms);
    EXPECT_TRUE(debounce->waiting());
    ASSERT_TRUE(rendered());
    EXPECT_EQ(stage->display().displayed, stage->settings());
    EXPECT_EQ(stage->display().visibleParts, (std::set<FieldLayer>{FieldLayer::signal()}));
    EXPECT_FALSE(stage->display().error);
    EXPECT_TRUE(stage->rig().root().isEnabled());
}

TEST_F(FieldStageTasks, TwoChangesWithinTheWaitRenderOnce) {
    open(studyInputs());
    ASSERT_TRUE(rendered());
    ShownRequests shown(*stage);
    const int firesBefore = debounce->fires;

    FieldSettings first = stage->settings();
    first.level = 40;
    stage->setSettings(first);
    debounce->pass(50ms);
    FieldSettings second = first;
    second.level = 60;
    stage->setSettings(second);
    debounce->pass(50ms);  // 100 ms after the first change, 50 after the second
    EXPECT_EQ(debounce->fires, firesBefore);
    EXPECT_FALSE(stage->drawnEnabled());  // the field hides while a newer request waits

    debounce->pass(45ms);
    EXPECT_EQ(debounce->fires, firesBefore + 1);
    ASSERT_TRUE(spinUntil([&] { return stage->drawnEnabled(); }));
    ASSERT_TRUE(drained());
    EXPECT_EQ(shown.requests, std::vector<FieldSettings>{second});

    // A change that leaves the request as it is starts no wait.
    const int starts = debounce->starts;
    stage->setSettings(second);
    stage->toggleLeftPanel();
    EXPECT_EQ(debounce->starts, starts);
}

TEST_F(FieldStageTasks, AResultForAnOlderRequestIsNeverShown) {
    open(studyInputs());
    ASSERT_TRUE(rendered());
    ShownRequests shown(*stage);

    FieldSettings older = stage->settings();
    older.radius = 30;
    stage->setSettings(older);
    debounce->pass(FieldStage::kRenderDelay);  // the older render is on the source now
    FieldSettings newer = older;
    newer.radius = 40;
    stage->setSettings(newer);
    ASSERT_TRUE(drained());  // whatever the older render returns has arrived
    EXPECT_NE(stage->display().displayed, older);
    EXPECT_FALSE(stage->drawnEnabled());

    ASSERT_TRUE(rendered());
    ASSERT_TRUE(drained());
    EXPECT_EQ(shown.requests, std::vector<FieldSettings>{newer});
}

TEST_F(FieldStageTasks, ANewerRequestStopsTheRunningRenderAndItsLateResultIsDropped) {
    auto gate = std::make_shared<SourceGate>(true);
    FieldStageInputs inputs = studyInputs();
    inputs.render = gatedRender(gate, false);  // it returns its snapshot even when stopped
    open(inputs);
    ASSERT_TRUE(rendered());
    ShownRequests shown(*stage);
    QSignalSpy replaced(stage.get(), &FieldStage::sceneReplaced);

    gate->close();
    FieldSettings older = stage->settings();
    older.radius = 30;
    stage->setSettings(older);
    debounce->pass(FieldStage::kRenderDelay);
    ASSERT_TRUE(gate->reached(2));  // the older render is held on the source
    const std::stop_token held = gate->token(1);
    EXPECT_FALSE(held.stop_requested());

    FieldSettings newer = older;
    newer.radius = 40;
    stage->setSettings(newer);
    EXPECT_TRUE(held.stop_requested());
    gate->open();
    ASSERT_TRUE(drained());  // the older snapshot has come back
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_TRUE(shown.requests.empty());
    EXPECT_FALSE(stage->drawnEnabled());

    ASSERT_TRUE(rendered());
    EXPECT_EQ(shown.requests, std::vector<FieldSettings>{newer});
    EXPECT_EQ(replaced.count(), 1);
}

TEST_F(FieldStageTasks, EveryResultTheSceneTakesIsAnnouncedEvenWhenTheStateReadsAsBefore) {
    open(studyInputs());
    ASSERT_TRUE(rendered());
    const FieldSettings shown = stage->settings();
    QSignalSpy replaced(stage.get(), &FieldStage::sceneReplaced);
    QSignalSpy displays(stage.get(), &FieldStage::displayChanged);

    // Another request, and back before it renders: the scene still shows this one.
    editSettings(*stage, [](FieldSettings& s) { s.level += 10; });
    stage->setSettings(shown);
    EXPECT_TRUE(stage->drawnEnabled());
    debounce->pass(FieldStage::kRenderDelay);
    ASSERT_TRUE(spinUntil([&] { return replaced.count() > 0; }));
    ASSERT_TRUE(drained());
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(displays.count(), 0);  // the display state reads as it did
    EXPECT_EQ(stage->display().displayed, shown);
}

TEST_F(FieldStageTasks, TheErrorLineNamesAnEmptyFieldOnlyWithoutSectionAndFinding) {
    struct Case {
        const char* name;
        std::function<void(FieldSettings&)> change;
        std::optional<QString> error;
    };
    const MRIFinding finding = drawnFinding(kBallCenter, 5);
    const std::vector<Case> cases = {
        {"no layer", [](FieldSettings& s) { s.visible.clear(), s.slice = false, s.finding.reset(); }, kNoSurfaces},
        {"no layer, section shown", [](FieldSettings& s) { s.visible.clear(), s.slice = true, s.finding.reset(); },
         std::nullopt},
        {"no layer, finding set", [&](FieldSettings& s) { s.visible.clear(), s.slice = false, s.finding = finding; },
         std::nullopt},
        {"a layer with a surface",
         [](FieldSettings& s) { s.visible = {FieldLayer::signal()}, s.slice = false, s.finding.reset(); },
         std::nullopt},
        {"a mask layer without a mask, and the surface",
         [](FieldSettings& s) {
             s.visible = {FieldLayer::mask(7), FieldLayer::signal()}, s.slice = false, s.finding.reset();
         },
         QStringLiteral("Метка 7 · ") + kGeneric},
    };
    open(studyInputs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(renderWith(c.change));
        EXPECT_EQ(stage->display().error, c.error);
    }
    // Every run clears the line before its wait.
    FieldSettings next = stage->settings();
    next.level += 1;
    stage->setSettings(next);
    EXPECT_FALSE(stage->display().error);
}

TEST_F(FieldStageTasks, TheErrorLineReadsTheFirstLayerThatFailed) {
    open();  // the atlas scope: the ten parts, with no atlas files at hand
    ASSERT_TRUE(rendered());
    EXPECT_EQ(stage->display().error,
              QString::fromStdString(FieldLayer::atlas("FJ3165").name()) + QStringLiteral(" · ") + kGeneric);
    EXPECT_TRUE(stage->display().visibleParts.empty());
    EXPECT_EQ(stage->display().displayed, stage->settings());
}

TEST_F(FieldStageTasks, AResultTheSceneCannotShowLeavesTheSceneAsItWas) {
    open(studyInputs());
    ASSERT_TRUE(rendered());
    const FieldSettings shown = stage->settings();
    const std::size_t objects = stage->rig().objects().children().size();

    FieldSettings undrawable = shown;
    undrawable.finding = triangleFinding(kBallCenter, 5);  // a contour without triangles
    stage->setSettings(undrawable);
    debounce->pass(FieldStage::kRenderDelay);
    ASSERT_TRUE(spinUntil([&] { return stage->display().error.has_value(); }));
    const QString prefix = QStringLiteral("Не удалось отобразить поле. ");
    EXPECT_TRUE(stage->display().error->startsWith(prefix + QStringLiteral("Не удалось создать трёхмерную модель")))
        << stage->display().error->toStdString();
    EXPECT_EQ(stage->display().displayed, shown);
    EXPECT_EQ(stage->display().visibleParts, (std::set<FieldLayer>{FieldLayer::signal()}));
    EXPECT_EQ(stage->rig().objects().children().size(), objects);
    EXPECT_FALSE(stage->rig().root().isEnabled());  // what it shows is not what is asked for
}

TEST_F(FieldStageTasks, AFailedPreparationNeverRenders) {
    FieldStageInputs inputs = studyInputs();
    inputs.preparation = failingPreparation();
    make(inputs);
    stage->start();
    ASSERT_TRUE(spinUntil([&] { return stage->display().error.has_value(); }));
    EXPECT_EQ(stage->display().error, QStringLiteral("Не удалось подготовить поле"));
    EXPECT_FALSE(stage->prep());
    EXPECT_FALSE(stage->request());

    FieldSettings settings = stage->settings();
    settings.level = 30;
    stage->setSettings(settings);
    stage->chooseMode(FieldMode::study);  // the mode buttons wait for a preparation
    ASSERT_TRUE(drained());
    EXPECT_EQ(debounce->starts, 0);
    EXPECT_EQ(stage->settings().scope, FieldMode::atlas);
    EXPECT_EQ(stage->display().error, QStringLiteral("Не удалось подготовить поле"));
}

TEST_F(FieldStageTasks, ThePreparationSetsTheCentreAndLevelAndOpensAsTheInputsAsk) {
    const DICOMVector stackCenter{14, 12, 12};
    const MRIFinding finding = triangleFinding({10, 12, 12}, 5);
    const AtlasLandmarkPoints landmarks = {{AtlasLandmark::disc45, {12, 12, 20}},
                                           {AtlasLandmark::disc51, {12, 14, 8}},
                                           {AtlasLandmark::posterior5, {12, 30, 14}}};
    struct Case {
        const char* name;
        std::function<void(FieldStageInputs&)> inputs;
        FieldMode scope;
        DICOMVector center;
        bool rightPanel;
        bool sectionDefault;  // sagittal, shown and cut
        bool registered;      // the atlas placed by the landmarks
        bool compared;        // the landmarks paired with the atlas
        std::optional<QString> warning;
    };
    const std::vector<Case> cases = {
        {"the stack before the finding",
         [&](FieldStageInputs& in) { in.stack = stackOf(stackCenter, 10), in.finding = finding, in.studyFirst = true; },
         FieldMode::study, stackCenter, true, false, false, false, std::nullopt},
        {"the finding before the registration",
         [&](FieldStageInputs& in) {
             in.finding = finding, in.registerAtlas = true, in.landmarks = landmarks, in.resources = testBundle();
         },
         FieldMode::study, finding.center, true, false, false, true, std::nullopt},
        {"the registration before the study",
         [&](FieldStageInputs& in) {
             in.registerAtlas = true, in.landmarks = landmarks, in.resources = testBundle(), in.studyFirst = true;
         },
         FieldMode::overlay, kBallCenter, true, false, true, true, std::nullopt},
        {"no comparison: the study, with the right column",
         [&](FieldStageInputs& in) { in.registerAtlas = true, in.studyFirst = true; }, FieldMode::study, kBallCenter,
         true, true, false, false, std::nullopt},
        {"the atlas unreadable: the study, with the reason",
         [&](FieldStageInputs& in) { in.registerAtlas = true, in.landmarks = landmarks, in.studyFirst = true; },
         FieldMode::study, kBallCenter, true, true, false, false, kGeneric},
        {"the atlas unreadable and no study asked for: the atlas",
         [&](FieldStageInputs& in) { in.registerAtlas = true, in.landmarks = landmarks; }, FieldMode::atlas,
         kBallCenter, false, false, false, false, kGeneric},
        {"the study", [](FieldStageInputs& in) { in.studyFirst = true; }, FieldMode::study, kBallCenter, false, true,
         false, false, std::nullopt},
        {"nothing asked for", [](FieldStageInputs&) {}, FieldMode::atlas, kBallCenter, false, false, false, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldStageInputs inputs = ballInputs();
        c.inputs(inputs);
        open(inputs);
        const FieldSettings& settings = stage->settings();
        EXPECT_EQ(settings.scope, c.scope);
        EXPECT_EQ(settings.center, c.center);
        EXPECT_EQ(settings.level, stage->prep()->level);
        EXPECT_EQ(stage->panels().rightPanel, c.rightPanel);
        EXPECT_EQ(settings.plane == DICOMPlane::sagittal && settings.slice && settings.cut, c.sectionDefault);
        EXPECT_EQ(settings.registration.has_value(), c.registered);
        EXPECT_EQ(stage->comparison().has_value(), c.compared);
        EXPECT_EQ(stage->notices().registrationWarning, c.warning);
        EXPECT_TRUE(stage->original().has_value());
    }
}

TEST_F(FieldStageTasks, TheSectionDefaultFacesTheSagittalPlaneFromBehindItsNormal) {
    open(studyInputs());
    expectNear(stage->view().rotation, {0, -0.8251107f, 0, 0.5649710f});
    EXPECT_EQ(stage->settings().visible, (std::set<FieldLayer>{FieldLayer::signal()}));

    // With a teaching mask the study opens on its labels, without the section.
    FieldStageInputs masked = studyInputs();
    masked.preparation = labelledPreparation();
    open(masked);
    EXPECT_EQ(stage->settings().visible, (std::set<FieldLayer>{FieldLayer::mask(1), FieldLayer::mask(2),
                                                               FieldLayer::mask(201), FieldLayer::mask(202)}));
    EXPECT_FALSE(stage->settings().slice);
    EXPECT_EQ(stage->settings().plane, DICOMPlane::coronal);
}

TEST_F(FieldStageTasks, ThePreviewFollowsTheCentreAndNeverShowsAnOlderOne) {
    auto gate = std::make_shared<SourceGate>(true);
    FieldStageInputs inputs = studyInputs();
    inputs.preview = gatedPreview(gate, false);  // it makes its preview even when stopped
    open(inputs);
    ASSERT_TRUE(spinUntil([&] { return stage->preview().has_value(); }));
    EXPECT_FALSE(stage->preview()->image.isNull());
    std::vector<std::optional<QPointF>> shown;  // at every announcement
    QObject::connect(stage.get(), &FieldStage::previewChanged, stage.get(), [&] {
        shown.push_back(stage->preview() ? std::optional(stage->preview()->point) : std::nullopt);
    });

    // Moving the centre empties the preview at once and stops the one being made; of two
    // quick moves only the last shows, though the first one's preview comes back too.
    const DICOMVector first{8, 12, 12}, last{15, 9, 12};
    gate->close();
    const int calls = gate->calls();
    FieldSettings settings = stage->settings();
    settings.center = first;
    stage->setSettings(settings);
    EXPECT_FALSE(stage->preview());
    ASSERT_TRUE(gate->reached(calls + 1));
    settings.center = last;
    stage->setSettings(settings);
    EXPECT_TRUE(gate->token(calls).stop_requested());
    gate->open();
    ASSERT_TRUE(spinUntil([&] { return stage->preview().has_value(); }));
    ASSERT_TRUE(drained());
    const auto older = fieldPreview(ballField(), first, DICOMWindow{50, 100});
    const auto expected = fieldPreview(ballField(), last, DICOMWindow{50, 100});
    ASSERT_TRUE(older && expected);
    ASSERT_NE(QPointF(older->x, older->y), QPointF(expected->x, expected->y));
    EXPECT_EQ(shown, (std::vector<std::optional<QPointF>>{std::nullopt, QPointF(expected->x, expected->y)}));
    EXPECT_EQ(stage->preview()->image.width(), expected->width);

    // Layers, level and pose leave the preview alone.
    QSignalSpy previews(stage.get(), &FieldStage::previewChanged);
    const int made = gate->calls();
    settings.level = 20;
    settings.visible.clear();
    settings.pose.twist = 5;
    stage->setSettings(settings);
    ASSERT_TRUE(drained());
    EXPECT_EQ(previews.count(), 0);
    EXPECT_EQ(gate->calls(), made);
}

TEST_F(FieldStageTasks, AStageThatGoesStopsTheCallItsSourceIsRunning) {
    struct Case {
        const char* name;
        std::function<void(FieldStageInputs&, std::shared_ptr<SourceGate>)> hold;
        bool prepared;   // the preparation ends before the held call
        bool rendering;  // the render wait has run out
    };
    const std::vector<Case> cases = {
        {"the preparation", [](FieldStageInputs& in, auto gate) { in.preparation = gatedPreparation(gate); }, false,
         false},
        {"the preview, with a render waiting",
         [](FieldStageInputs& in, auto gate) { in.preview = gatedPreview(gate, true); }, true, false},
        {"the render", [](FieldStageInputs& in, auto gate) { in.render = gatedRender(gate, true); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<SourceGate>();
        FieldStageInputs inputs = studyInputs();
        c.hold(inputs, gate);
        make(inputs);
        stage->start();
        if (c.prepared) {
            ASSERT_TRUE(spinUntil([&] { return stage->prep().has_value(); }));
        }
        if (c.rendering) debounce->pass(FieldStage::kRenderDelay);
        EXPECT_EQ(debounce->waiting(), c.prepared && !c.rendering);
        // The held call is the last to reach the gate: a preview of the centre before the
        // opening focus may have passed it first, stopped by the focus.
        ASSERT_TRUE(spinUntil([&] {
            const int calls = gate->calls();
            return calls > 0 && !gate->token(calls - 1).stop_requested();
        }));
        const std::stop_token held = gate->token(gate->calls() - 1);
        stage.reset();  // it waits for the held call, which its stop lets go
        EXPECT_TRUE(held.stop_requested());
        EXPECT_FALSE(debounce->waiting());
    }
}

TEST_F(FieldStageTasks, ACancelledTheStageDidNotAskForIsAFailure) {
    struct Case {
        const char* name;
        std::function<void(FieldStageInputs&)> step;
        bool prepared;
        QString error;
    };
    const std::vector<Case> cases = {
        {"of the preparation",
         [](FieldStageInputs& in) {
             in.preparation = [](const DICOMVolume&, const DICOMVector&, const FieldResources&,
                                 std::stop_token) -> FieldPreparation { throw Cancelled{}; };
         },
         false, QStringLiteral("Не удалось подготовить поле")},
        {"of the render",
         [](FieldStageInputs& in) {
             in.render = [](FieldSurfaces&, const FieldSettings&, const DICOMVolume&, const DICOMWindow&,
                            const MRISegmentation*, const MRIContourStack*, const ResourceLocator&,
                            std::stop_token) -> FieldSnapshot { throw Cancelled{}; };
         },
         true, QStringLiteral("Не удалось отобразить поле. ") + kGeneric},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldStageInputs inputs = studyInputs();
        c.step(inputs);
        make(inputs);
        EXPECT_EQ(prepared(), c.prepared);
        if (c.prepared) {
            EXPECT_TRUE(renderFailed());
        }
        EXPECT_EQ(stage->display().error, c.error);
    }
}

/// Runs the event loop until a precise timer of `delay` started now has fired: every
/// timer due before it has fired by then.
void waitPast(std::chrono::milliseconds delay) {
    bool past = false;
    QTimer::singleShot(delay, Qt::PreciseTimer, [&] { past = true; });
    ASSERT_TRUE(spinUntil([&] { return past; }));
}

TEST(FieldTimerDebounce, FiresOnceForTheLastStartAndNotAtAllAfterAStop) {
    FieldTimerDebounce debounce;
    std::vector<int> fired;
    debounce.start(30ms, [&] { fired.push_back(1); });
    debounce.start(60ms, [&] { fired.push_back(2); });
    ASSERT_TRUE(spinUntil([&] { return !fired.empty(); }, 5000));
    EXPECT_EQ(fired, std::vector<int>{2});  // the replaced start, due first, never fired
    waitPast(150ms);                        // two more of its delays
    EXPECT_EQ(fired, std::vector<int>{2});

    debounce.start(10ms, [&] { fired.push_back(3); });
    debounce.stop();
    waitPast(50ms);
    EXPECT_EQ(fired, std::vector<int>{2});
}

}  // namespace
}  // namespace varnholt::test
