// The rules of the stage's operations: the modes and their layers, the focus on a point,
// a stack or a finding, the atlas placed by the landmarks, the toolbar's mode and action
// choice and the section column's radius, plane and view buttons.
#include <cmath>
#include <numbers>
#include <vector>

#include "field/field_stage_modes.h"
#include "field_stage_fixture.h"

namespace varnholt::test {
namespace {

// Exercises the stage's operations one at a time: a test brings a stage to a known state, calls
// one operation and reads back the settings, view, panels and notices. State is edited by copying
// the settings or the view, changing the copy and setting it back. Tables of cases mostly make a
// new stage per case, so that nothing carries over; the radius table shares one stage, and its
// order matters. A made stage may still be preparing, so tests that need the prepared mask or the
// landmark comparison open it instead.
const std::set<FieldLayer> kTeachingLayers{FieldLayer::mask(1), FieldLayer::mask(2), FieldLayer::mask(201),
                                           FieldLayer::mask(202)};

// Takes radians. The expected views below are built from it as products, in which the right-hand
// factor is applied to the field first.
FieldQuaternion aboutY(float radians) { return FieldQuaternion::rotation(radians, {0, 1, 0}); }

/// An atlas placed on three landmarks of the study.
AtlasComparison someComparison() {
    // The study points are these moved by (5, 2, 2), for example {0, 30, 20} to {5, 32, 22}.
    // Distances are equal on both sides and the three points are not on one line, so a plain shift
    // fits them exactly.
    const AtlasLandmarkPoints reference = {{AtlasLandmark::disc45, {0, 0, 40}},
                                           {AtlasLandmark::disc51, {0, 0, 0}},
                                           {AtlasLandmark::posterior5, {0, 30, 20}}};
    const AtlasLandmarkPoints study = {{AtlasLandmark::disc45, {5, 2, 42}},
                                       {AtlasLandmark::disc51, {5, 2, 2}},
                                       {AtlasLandmark::posterior5, {5, 32, 22}}};
    return AtlasComparison(reference, study);
}

/// A state far from every default: a finding, a cut at depth, a moved probe, a pose.
void disturb(FieldStage& stage) {
    // Every value set here should differ from what a mode switch leaves, or a field that was not
    // reset would go unnoticed. The level of 33 is the exception in purpose: it belongs to the
    // volume and is expected to survive.
    FieldSettings settings = stage.settings();
    settings.finding = triangleFinding(kBallCenter, 4);
    settings.findingSection = true;
    settings.cut = settings.slice = true;
    settings.depth = 7;
    settings.reviewDisc = 201;
    settings.pose.twist = 12;
    settings.level = 33;
    stage.setSettings(settings);
    FieldViewState view = stage.view();
    view.action = FieldAction::probe;
    view.cursor = {1, 2, 3};
    view.zoom = 2;
    stage.setView(view);
}

using FieldStageModes = FieldStageTest;

// After the disturbance, anything that belongs to the former view has to be neutral again:
// finding, section, pose, depth, cursor, zoom and action. The level stays, which separates how the
// volume is displayed from how the scene is arranged.
TEST_F(FieldStageModes, SwitchingTheModeGivesANeutralViewAndKeepsTheVolumeFields) {
    make();
    disturb(*stage);
    stage->switchMode(FieldMode::study);
    const FieldSettings& settings = stage->settings();
    EXPECT_EQ(settings.scope, FieldMode::study);
    EXPECT_EQ(settings.visible, (std::set<FieldLayer>{FieldLayer::signal()}));
    EXPECT_FALSE(settings.finding || settings.findingSection || settings.reviewDisc || settings.registration);
    EXPECT_TRUE(settings.pose.isIdentity());
    EXPECT_FALSE(settings.cut || settings.slice);
    EXPECT_EQ(settings.depth, 0);
    EXPECT_EQ(settings.level, 33);  // kept
    EXPECT_EQ(stage->view().action, FieldAction::rotate);
    EXPECT_EQ(stage->view().cursor, FieldVector{});
    EXPECT_EQ(stage->view().rotation, kFieldAtlasView);
    EXPECT_EQ(stage->view().zoom, 1);
    EXPECT_FALSE(stage->panels().atlasOpen);

    // This switch starts from the study, where the atlas panel was just seen closed, so the open
    // panel is the work of this call.
    stage->switchMode(FieldMode::atlas);
    EXPECT_EQ(stage->settings().visible, FieldLayer::anatomicSet());
    EXPECT_TRUE(stage->panels().atlasOpen);
}

// The four situations are tried one by one: nothing but the volume, a contour stack, the mask that
// came with the preparation, and a mask with another revision. A stack together with a mask is not
// among them, so the test fixes no order between those two.
TEST_F(FieldStageModes, TheStudyStartsWithTheStackTheTeachingMaskTheChosenLabelOrTheSignal) {
    make();
    EXPECT_EQ(stage->studySelection(), (std::set<FieldLayer>{FieldLayer::signal()}));

    FieldStageInputs withStack = ballInputs();
    withStack.stack = stackOf(kBallCenter, 5);
    make(withStack);
    EXPECT_EQ(stage->studySelection(), (std::set<FieldLayer>{FieldLayer::bridge(), FieldLayer::outlines()}));

    FieldStageInputs masked = ballInputs();
    masked.preparation = labelledPreparation();
    // Opened rather than made, because the selection depends on the mask, which exists only after
    // the preparation.
    open(masked);
    EXPECT_EQ(stage->studySelection(), kTeachingLayers);
    FieldSettings installed = stage->settings();
    // A random revision cannot match that of the prepared mask, and this is how the stage
    // recognises a mask as the doctor's own. The labels 1, 2, 201 and 202 then lose their meaning,
    // and the selection falls back to the one selected label.
    installed.maskRevision = UUID::random();  // a mask of the doctor's own
    stage->setSettings(installed);
    EXPECT_EQ(stage->studySelection(), (std::set<FieldLayer>{FieldLayer::mask(stage->selectedLabel())}));
}

TEST_F(FieldStageModes, AFocusOnAPointCentresTheStudyAndTheLowerDiscViewShowsItsThreeLabels) {
    struct Case {
        bool lower;
        double radius, zoom;
        std::set<FieldLayer> visible;
        FieldQuaternion rotation;
    };
    // The atlas view R_x(−0.08) · R_y(−0.22); the lower disc seen turned by −0.68 about y.
    const FieldQuaternion atlasView = FieldQuaternion::rotation(-0.08f, {1, 0, 0}) * aboutY(-0.22f);
    // Pins the constant itself to its formula, so that a changed default view fails here and not
    // just in the tests that compare with it.
    expectNear(kFieldAtlasView, atlasView);
    const std::vector<Case> cases = {
        {false, 54, 1.0, {FieldLayer::signal()}, atlasView},
        {true, 42, 1.08, {FieldLayer::mask(1), FieldLayer::mask(201), FieldLayer::mask(202)}, aboutY(-0.68f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        make();
        disturb(*stage);
        // The overlay is entered first so that the study scope expected below must come from the
        // focus call itself.
        stage->switchMode(FieldMode::overlay);
        stage->focus({1, 2, 3}, c.lower);
        EXPECT_EQ(stage->settings().scope, FieldMode::study);
        EXPECT_EQ(stage->settings().center, (DICOMVector{1, 2, 3}));
        EXPECT_EQ(stage->settings().radius, c.radius);
        EXPECT_EQ(stage->view().zoom, c.zoom);
        EXPECT_EQ(stage->settings().visible, c.visible);
        expectNear(stage->view().rotation, c.rotation);
        EXPECT_EQ(stage->view().cursor, FieldVector{});
        EXPECT_FALSE(stage->settings().cut || stage->settings().slice);
    }
}

// The radius is 1.6 times the distance to the farthest point, held between 24 and 2000 mm. A reach
// of 10 gives 16 and is raised to 24, 100 gives 160, and 1300 gives 2080 and is cut to 2000. The
// warning depends on the reach and not on the cut: 1300 still fits inside 2000 and stays silent,
// while 2100 does not fit.
TEST_F(FieldStageModes, AFocusOnAFindingSizesTheFieldByItsFarthestPoint) {
    struct Case {
        double reach, radius;
        bool warning;
    };
    const std::vector<Case> cases = {{10, 24, false}, {100, 160, false}, {1300, 2000, false}, {2100, 2000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reach);
        make();
        const MRIFinding finding = triangleFinding({3, 4, 5}, c.reach);
        stage->focusFinding(finding);
        const FieldSettings& settings = stage->settings();
        EXPECT_DOUBLE_EQ(settings.radius, c.radius);
        EXPECT_EQ(
            stage->notices().registrationWarning,
            c.warning ? std::optional(QStringLiteral("Часть контура выходит за радиус области МРТ.")) : std::nullopt);
        EXPECT_EQ(settings.scope, FieldMode::study);
        EXPECT_EQ(settings.center, finding.center);
        EXPECT_EQ(settings.finding, finding);
        EXPECT_TRUE(settings.findingSection && settings.slice && settings.cut);
        EXPECT_TRUE(settings.visible.empty());
        EXPECT_TRUE(stage->panels().rightPanel);
        // The inverse of the finding's basis turns its plane to face the viewer; the further −0.38
        // about y then shows it slightly from the side.
        expectNear(stage->view().rotation, aboutY(-0.38f) * FieldQuaternion::fromBasis(fieldBasis(finding)).inverse());
    }
    make();
    // A finding without points has no farthest point, so its reach counts as nothing and the lower
    // limit of 24 applies.
    MRIFinding pointless;
    stage->focusFinding(pointless);
    EXPECT_EQ(stage->settings().radius, 24);
}

// The same scheme as for a finding with other numbers: 1.4 times the stack's radius, held between
// 18 and 2000 mm. So 5 gives 7 and is raised to 18, 100 gives 140, and 1500 gives 2100 and is cut
// to 2000. The view is taken from the first contour's plane, which means the stack must hold at
// least one contour.
TEST_F(FieldStageModes, AFocusOnAStackSizesTheFieldByItsRadius) {
    struct Case {
        double radiusMM, radius;
    };
    for (const Case& c : std::vector<Case>{{5, 18}, {100, 140}, {1500, 2000}}) {
        SCOPED_TRACE(c.radiusMM);
        make();
        const MRIContourStack stack = stackOf({7, 8, 9}, c.radiusMM);
        stage->focusStack(stack);
        EXPECT_DOUBLE_EQ(stage->settings().radius, c.radius);
        EXPECT_EQ(stage->settings().center, stack.center);
        EXPECT_EQ(stage->settings().visible, (std::set<FieldLayer>{FieldLayer::bridge(), FieldLayer::outlines()}));
        EXPECT_EQ(stage->settings().scope, FieldMode::study);
        EXPECT_TRUE(stage->panels().rightPanel);
        expectNear(stage->view().rotation,
                   aboutY(-0.68f) * FieldQuaternion::fromBasis(fieldBasis(stack.contours.front())).inverse());
    }
}

// The field is widened to at least 90 mm for the atlas: 54 becomes 90, while 120 is already enough
// and stays. Layers that are not part of the atlas are carried over beside the full anatomic set.
// When there are none, as in the first case, the study's usual selection fills in, here the
// signal. In the second case mask 7 counts as an own layer and the psoas does not.
TEST_F(FieldStageModes, TheComparisonPlacesTheAtlasAndKeepsTheFindingAndTheOwnLayers) {
    struct Case {
        double radius, expected;
        std::set<FieldLayer> visible, own;
    };
    const std::vector<Case> cases = {
        {54, 90, FieldLayer::anatomicSet(), {FieldLayer::signal()}},  // no own layers: the study's
        {120, 120, {FieldLayer::mask(7), FieldLayer::atlas("psoas")}, {FieldLayer::mask(7)}},
    };
    const AtlasComparison comparison = someComparison();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        make();
        FieldSettings settings = stage->settings();
        settings.radius = c.radius;
        settings.visible = c.visible;
        settings.finding = triangleFinding(kBallCenter, 4);
        // A shifted pose is set so that its return to identity can be seen; a manual shift on top
        // of the landmark placement would move the atlas off its points.
        settings.pose.x = 5;
        stage->setSettings(settings);
        stage->applyComparison(comparison);
        std::set<FieldLayer> expected = FieldLayer::anatomicSet();
        expected.insert(c.own.begin(), c.own.end());
        EXPECT_EQ(stage->settings().visible, expected);
        EXPECT_EQ(stage->settings().radius, c.expected);
        EXPECT_EQ(stage->settings().scope, FieldMode::overlay);
        EXPECT_EQ(stage->settings().registration, comparison.registration);
        EXPECT_EQ(stage->settings().finding, settings.finding);
        EXPECT_FALSE(stage->settings().findingSection);
        EXPECT_TRUE(stage->settings().pose.isIdentity());
        EXPECT_TRUE(stage->panels().rightPanel);
    }
}

// Choosing a mode is more than switching it, since the right column reacts as well. Over the
// review, the overlay keeps the column but replaces the review with the layers, while the atlas
// closes the column. Choosing the overlay again only reopens a closed column, and choosing the
// study again does nothing.
TEST_F(FieldStageModes, TheModeButtonsFollowTheirRules) {
    struct Case {
        const char* name;
        FieldMode from;
        FieldPanels panels;
        FieldMode chosen;
        FieldMode scope;
        bool rightPanel, reviewOpen;
        bool neutral;  // the mode was switched (the probe action gone)
    };
    const FieldPanels review{.rightPanel = true, .reviewOpen = true};
    const FieldPanels closed{};
    const std::vector<Case> cases = {
        {"Вместе over the review opens the layers", FieldMode::study, review, FieldMode::overlay, FieldMode::overlay,
         true, false, true},
        {"Атлас over the review closes the column", FieldMode::study, review, FieldMode::atlas, FieldMode::atlas, false,
         false, true},
        {"Вместе in the overlay reopens the column", FieldMode::overlay, closed, FieldMode::overlay, FieldMode::overlay,
         true, false, false},
        {"the mode shown does nothing", FieldMode::study, review, FieldMode::study, FieldMode::study, true, true,
         false},
        {"МРТ leaves the closed column", FieldMode::atlas, closed, FieldMode::study, FieldMode::study, false, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        stage->switchMode(c.from);
        stage->setPanels(c.panels);
        // The probe action is the marker for a real switch, because a switch resets the action to
        // rotate. It has to be chosen after switchMode for the same reason, and the panels are set
        // after it too, since a switch may change them.
        stage->chooseAction(FieldAction::probe);
        stage->chooseMode(c.chosen);
        EXPECT_EQ(stage->settings().scope, c.scope);
        EXPECT_EQ(stage->panels().rightPanel, c.rightPanel);
        EXPECT_EQ(stage->panels().reviewOpen, c.reviewOpen);
        EXPECT_EQ(stage->view().action == FieldAction::rotate, c.neutral);
    }

    // With a landmark pairing "Вместе" places the atlas by it.
    FieldStageInputs registered = ballInputs();
    registered.resources = testBundle();
    registered.landmarks = {{AtlasLandmark::disc45, {12, 12, 20}},
                            {AtlasLandmark::disc51, {12, 14, 8}},
                            {AtlasLandmark::posterior5, {12, 30, 14}}};
    // The comparison is asserted before the mode is chosen, because the expected registration is
    // read through it. The radius of 90 is the same minimum that applying a comparison directly
    // gives.
    open(registered);
    ASSERT_TRUE(stage->comparison());
    stage->chooseMode(FieldMode::overlay);
    EXPECT_EQ(stage->settings().registration, stage->comparison()->registration);
    EXPECT_EQ(stage->settings().radius, 90);
}

// In the atlas alone the cut action opens the volume without showing a section, so slice stays
// false; in the study and the overlay both flags go on. The cut also opens the left panel. Probe
// and rotate change the action and leave settings, panels and view as the mode switch left them.
TEST_F(FieldStageModes, TheCutActionShowsAndFacesTheSectionAndTheOthersOnlySwitch) {
    struct Case {
        FieldMode scope;
        FieldAction action;
        bool slice, cut, leftPanel;
    };
    const std::vector<Case> cases = {
        {FieldMode::atlas, FieldAction::cut, false, true, true},
        {FieldMode::study, FieldAction::cut, true, true, true},
        {FieldMode::overlay, FieldAction::cut, true, true, true},
        {FieldMode::study, FieldAction::probe, false, false, false},
        {FieldMode::study, FieldAction::rotate, false, false, false},
    };
    for (const Case& c : cases) {
        // Scope and action packed into one number: the tens are the mode and the units the action,
        // so a failing case can be told from its trace.
        SCOPED_TRACE(static_cast<int>(c.scope) * 10 + static_cast<int>(c.action));
        make();
        stage->switchMode(c.scope);
        FieldSettings settings = stage->settings();
        // The sagittal plane makes the turn easy to state, a quarter turn of −π/2 about y, and
        // clearly different from the default atlas view.
        settings.plane = DICOMPlane::sagittal;
        stage->setSettings(settings);
        stage->chooseAction(c.action);
        EXPECT_EQ(stage->view().action, c.action);
        EXPECT_EQ(stage->settings().slice, c.slice);
        EXPECT_EQ(stage->settings().cut, c.cut);
        EXPECT_EQ(stage->panels().leftPanel, c.leftPanel);
        if (c.action == FieldAction::cut)
            expectNear(stage->view().rotation, aboutY(-std::numbers::pi_v<float> / 2));
        else
            EXPECT_EQ(stage->view().rotation, kFieldAtlasView);
    }
}

// The zoom is set to 2 before the buttons to show which of them reset it. Viewing from behind and
// fitting the view go back to 1, while facing the section only turns the field and keeps the 2.
TEST_F(FieldStageModes, TheViewButtonsTurnTheField) {
    make();
    stage->setZoom(2);
    stage->viewFromBehind();
    EXPECT_EQ(stage->view().rotation, FieldQuaternion::identity());
    EXPECT_EQ(stage->view().zoom, 1);
    FieldSettings settings = stage->settings();
    settings.plane = DICOMPlane::axial;
    stage->setSettings(settings);
    stage->setZoom(2);
    stage->faceSection();
    expectNear(stage->view().rotation, FieldQuaternion::fromBasis(settings.basis()).inverse());
    EXPECT_EQ(stage->view().zoom, 2);
    stage->fitView();
    EXPECT_EQ(stage->view().rotation, kFieldAtlasView);
    EXPECT_EQ(stage->view().zoom, 1);
    stage->toggleLeftPanel();
    EXPECT_TRUE(stage->panels().leftPanel);
}

// Depth and probe must stay inside the field when it shrinks. At radius 30 the depth −40 becomes
// −30, and the cursor {50, −45, 20} becomes {30, −30, 20}. Each coordinate is limited by itself,
// not the distance from the centre: that cursor still lies about 47 mm out.
TEST_F(FieldStageModes, TheRadiusSliderKeepsItsRangeAndPullsTheDepthAndTheProbeIn) {
    make();
    stage->switchMode(FieldMode::study);
    EXPECT_EQ(stage->radiusRange(), std::make_pair(15.0, 95.0));
    FieldSettings settings = stage->settings();
    settings.depth = -40;
    stage->setSettings(settings);
    FieldViewState view = stage->view();
    view.cursor = {50, -45, 20};
    stage->setView(view);

    stage->setRadius(30);
    EXPECT_EQ(stage->settings().radius, 30);
    EXPECT_EQ(stage->settings().depth, -30);
    EXPECT_EQ(stage->view().cursor, (FieldVector{30, -30, 20}));

    struct Case {
        double asked, radius;
    };
    // These cases share one stage, so their order counts. Not a number follows 400 and ends on 95,
    // which is the upper limit and also the radius already set; 60 then shows that the slider
    // still works.
    for (const Case& c : std::vector<Case>{{5, 15}, {400, 95}, {NAN, 95}, {60, 60}}) {
        SCOPED_TRACE(c.asked);
        stage->setRadius(c.asked);
        EXPECT_EQ(stage->settings().radius, c.radius);
    }

    // A focus that set a larger radius widens the range up to it.
    stage->focusFinding(triangleFinding(kBallCenter, 100));
    EXPECT_EQ(stage->radiusRange(), std::make_pair(15.0, 160.0));
    stage->setRadius(150);
    EXPECT_EQ(stage->settings().radius, 150);
}

// A new plane must become visible at once, as a section in the study and as a cut in the atlas,
// which shows no section. An existing cut is kept. The view turns to face the plane only while the
// cut action is active, so a user who is rotating keeps the angle.
TEST_F(FieldStageModes, AnotherPlaneShowsItsSectionAtDepthZero) {
    struct Case {
        const char* name;
        FieldMode scope;
        FieldAction action;
        bool cutBefore;
        bool slice, cut;
        bool faced;
    };
    const std::vector<Case> cases = {
        {"study, rotate", FieldMode::study, FieldAction::rotate, false, true, false, false},
        {"study, cut action", FieldMode::study, FieldAction::cut, true, true, true, true},
        {"atlas: the cut instead of the section", FieldMode::atlas, FieldAction::rotate, false, false, true, false},
        {"atlas, cut action", FieldMode::atlas, FieldAction::cut, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        stage->switchMode(c.scope);
        stage->chooseAction(c.action);
        FieldSettings settings = stage->settings();
        settings.finding = triangleFinding(kBallCenter, 4);
        settings.findingSection = true;
        settings.depth = 9;
        // Choosing the cut action has already set slice and cut, so both are overwritten here;
        // what is read after setPlane is then its own doing.
        settings.slice = false;
        settings.cut = c.cutBefore;
        stage->setSettings(settings);
        const FieldQuaternion before = stage->view().rotation;

        stage->setPlane(DICOMPlane::axial);
        EXPECT_EQ(stage->settings().plane, DICOMPlane::axial);
        EXPECT_FALSE(stage->settings().findingSection);
        EXPECT_EQ(stage->settings().depth, 0);
        EXPECT_EQ(stage->settings().slice, c.slice);
        EXPECT_EQ(stage->settings().cut, c.cut);
        if (c.faced) {
            // The expected basis comes from fresh settings with only the plane changed, which
            // keeps the finding held by the stage out of the expected value.
            FieldSettings axial;
            axial.plane = DICOMPlane::axial;
            expectNear(stage->view().rotation, FieldQuaternion::fromBasis(axial.basis()).inverse());
        } else {
            EXPECT_EQ(stage->view().rotation, before);
        }
    }
    // The plane shown changes nothing.
    make();
    // Depth 9 is the marker: a real change of plane would have put it back to 0.
    FieldSettings settings = stage->settings();
    settings.depth = 9;
    stage->setSettings(settings);
    stage->setPlane(settings.plane);
    EXPECT_EQ(stage->settings().depth, 9);
}

// Leaving the cut also leaves its action, which would make no sense without a section, so cut
// becomes rotate. Probe and rotate do not depend on the section and are kept.
TEST_F(FieldStageModes, TheWholeVolumeEndsTheCutAndTheCentreButtonTheDepth) {
    struct Case {
        FieldAction action, after;
    };
    for (const Case& c : std::vector<Case>{{FieldAction::cut, FieldAction::rotate},
                                           {FieldAction::probe, FieldAction::probe},
                                           {FieldAction::rotate, FieldAction::rotate}}) {
        SCOPED_TRACE(static_cast<int>(c.action));
        make();
        stage->switchMode(FieldMode::study);
        // The cut comes first in every case because it turns both flags on in the study; the
        // action under test then replaces it, leaving wholeVolume something to clear.
        stage->chooseAction(FieldAction::cut);
        stage->chooseAction(c.action);
        stage->wholeVolume();
        EXPECT_FALSE(stage->settings().cut || stage->settings().slice);
        EXPECT_EQ(stage->view().action, c.after);
    }
    // Goes on with the stage of the last case; only the depth matters from here.
    FieldSettings settings = stage->settings();
    settings.depth = -12;
    stage->setSettings(settings);
    stage->centerSection();
    EXPECT_EQ(stage->settings().depth, 0);
}

// The axes differ between field and patient: patient x is the centre minus field x, patient y
// takes field z, and patient z takes field y. For the centre {10, 20, 30} and cursor {1, 2, 3}
// this gives 10 − 1, 20 + 3 and 30 + 2. Three different offsets make a swapped axis show.
TEST_F(FieldStageModes, TheTipIsTheCursorInPatientSpace) {
    make();
    FieldSettings settings = stage->settings();
    settings.center = {10, 20, 30};
    stage->setSettings(settings);
    FieldViewState view = stage->view();
    view.cursor = {1, 2, 3};
    stage->setView(view);
    EXPECT_EQ(stage->tip(), (DICOMVector{9, 23, 32}));
}

}  // namespace
}  // namespace varnholt::test
